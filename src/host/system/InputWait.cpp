/*
 * Sleeps in ppoll until input, a deadline or a signal, and tells which of them ended the wait. The
 * window size signal is blocked for the whole call except inside ppoll, so the check by onSignal
 * and the falling asleep leave no gap for it to slip through.
 */
#include "host/system/InputWait.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "host/system/SteadyClock.h"

namespace varko::host {
namespace {

constexpr long long nanosecondsPerSecond = 1'000'000'000;

// At least `seconds`, to the nanosecond.
timespec spanOf(double seconds) {
  // Rounded up so that the sleep does not end short of the deadline: 1.5 becomes 1 s and
  // 500,000,000 ns.
  const auto nanoseconds = static_cast<long long>(std::ceil(seconds * 1e9));
  return {.tv_sec = static_cast<time_t>(nanoseconds / nanosecondsPerSecond),
          .tv_nsec = static_cast<long>(nanoseconds % nanosecondsPerSecond)};
}

// The window size signal held back for the life of the object.
class ResizeSignalHeld {
 public:
  ResizeSignalHeld() {
    sigset_t resize;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    pthread_sigmask(SIG_BLOCK, &resize, &before_);
  }
  ~ResizeSignalHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  ResizeSignalHeld(const ResizeSignalHeld&) = delete;
  ResizeSignalHeld& operator=(const ResizeSignalHeld&) = delete;

  // The signal mask from before, under which the wait itself runs.
  const sigset_t& before() const { return before_; }

 private:
  sigset_t before_;
};

}  // namespace

WaitEnd waitForInput(int fd, std::optional<double> deadline,
                     const std::function<bool()>& onSignal) {
  const ResizeSignalHeld held;
  for (;;) {
    if (onSignal()) return WaitEnd::Stopped;
    timespec timeout{};
    if (deadline) timeout = spanOf(std::max(0.0, *deadline - monotonicSeconds()));
    pollfd input{.fd = fd, .events = POLLIN, .revents = 0};
    const int ready = ppoll(&input, fd >= 0 ? 1 : 0, deadline ? &timeout : nullptr, &held.before());
    if (ready > 0) return WaitEnd::Input;
    // Zero comes only from a timeout, so a deadline exists here; if the clock has not reached it
    // yet, the loop waits for the remainder.
    if (ready == 0 && monotonicSeconds() >= *deadline) return WaitEnd::Deadline;
    if (ready < 0 && errno != EINTR) return WaitEnd::Failed;
  }
}

}  // namespace varko::host
