#pragma once

#include <cstddef>

namespace varko::host {

// Writes all `length` bytes to `fd`, retrying after interruptions and waiting while a
// non-blocking descriptor is full; stops at any other failure. Async-signal-safe.
bool writeAll(int fd, const char* bytes, std::size_t length);

}  // namespace varko::host
