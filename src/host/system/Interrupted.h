#pragma once

#include <cerrno>

namespace varko::host {

// Calls `call`, a system call that fails with a negative result and errno, again for as long as
// it fails with EINTR (a signal arrived meanwhile); `onInterrupt` runs after each such failure, so
// that a wait can act on what the signal noted. Async-signal-safe when both are.
template <typename Call, typename OnInterrupt>
auto retryingInterrupts(Call call, OnInterrupt onInterrupt) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
    onInterrupt();
  }
}

template <typename Call>
auto retryingInterrupts(Call call) {
  return retryingInterrupts(call, [] {});
}

}  // namespace varko::host
