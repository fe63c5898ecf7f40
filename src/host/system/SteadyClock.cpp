#include "host/system/SteadyClock.h"

#include <time.h>

#include "host/system/InputWait.h"

namespace varko::host {

double monotonicSeconds() {
  timespec instant{};
  clock_gettime(CLOCK_MONOTONIC, &instant);
  return static_cast<double>(instant.tv_sec) + static_cast<double>(instant.tv_nsec) * 1e-9;
}

double SteadyClock::now() {
  return monotonicSeconds();
}

void SteadyClock::waitUntil(double moment) {
  if (keyboard_ != nullptr) {
    keyboard_->readUntil(moment);
    return;
  }
  // A clock that cannot be slept on ends the wait early: no wait is better than a busy one.
  waitForInput(-1, moment, [this] {
    if (terminal_ != nullptr) terminal_->handlePendingResize();
    return false;
  });
}

}  // namespace varko::host
