#include "host/system/SteadyClock.h"

#include <time.h>

#include <cerrno>
#include <cmath>

#include "host/system/Interrupted.h"

namespace varko::host {
namespace {

constexpr long nanosecondsPerSecond = 1'000'000'000;

// The first instant of the clock at or after `moment`.
timespec instantOf(double moment) {
  double seconds = std::floor(moment);
  auto nanoseconds = static_cast<long>(std::ceil((moment - seconds) * 1e9));
  if (nanoseconds >= nanosecondsPerSecond) {
    seconds += 1;
    nanoseconds -= nanosecondsPerSecond;
  }
  return {.tv_sec = static_cast<time_t>(seconds), .tv_nsec = nanoseconds};
}

}  // namespace

double SteadyClock::now() {
  timespec instant{};
  clock_gettime(CLOCK_MONOTONIC, &instant);
  return static_cast<double>(instant.tv_sec) + static_cast<double>(instant.tv_nsec) * 1e-9;
}

// A clock that cannot be slept on gives no wait at all, which is better than a busy one.
void SteadyClock::waitUntil(double moment) {
  const timespec until = instantOf(moment);
  retryingInterrupts(
      [&] {
        // The sleep reports its failure as its result, not in errno.
        errno = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
        return errno == 0 ? 0 : -1;
      },
      [this] {
        if (terminal_ != nullptr) terminal_->handlePendingResize();
      });
}

}  // namespace varko::host
