#pragma once

#include "errors/ExitStatus.h"

namespace varko {

class Clock;

// The one wiring of the host into the core: the dialogue on this process's terminal and
// standard handles, its file on the host's file system.
ExitStatus runDialogueOnHost();
// The same with another clock (a test program's clock that never waits).
ExitStatus runDialogueOnHost(Clock& clock);

}  // namespace varko
