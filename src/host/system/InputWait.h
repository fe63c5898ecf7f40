#pragma once

#include <functional>
#include <optional>

namespace varko::host {

enum class WaitEnd { Input, Deadline, Stopped, Failed };

// Waits until `fd` has input (or has hung up) or the monotonic clock (monotonicSeconds) reaches
// `deadline`, with no limit when there is none; with `fd` -1 only the deadline ends it. No
// busy waiting: the process sleeps until one of them, or a signal, wakes it. `onSignal` runs before
// the wait and after every signal that interrupts it; the window size signal is held back
// in between, so that a resize coming just before the wait still wakes it. When `onSignal`
// returns true the wait ends (WaitEnd::Stopped).
WaitEnd waitForInput(int fd, std::optional<double> deadline, const std::function<bool()>& onSignal);

}  // namespace varko::host
