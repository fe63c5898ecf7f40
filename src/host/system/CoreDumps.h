#pragma once

namespace varko::host {

// No core file, and no other process that reads this one's memory, for the rest of its life: the
// memory holds the password as it is typed. Called before the first key is read.
void forbidCoreDumps();

}  // namespace varko::host
