#pragma once

#include <functional>
#include <vector>

#include "seams/Clock.h"

namespace varko::test {

// A clock that jumps to the end of every wait at once and records the waits.
class FakeClock : public Clock {
 public:
  double now() override { return now_; }
  void waitUntil(double moment) override;

  // Called at the start of every wait, with the time and the length of the wait.
  void onWait(std::function<void(double at, double length)> observer) {
    observer_ = std::move(observer);
  }
  const std::vector<double>& waits() const { return waits_; }

 private:
  double now_ = 1000.0;
  std::vector<double> waits_;
  std::function<void(double, double)> observer_;
};

}  // namespace varko::test
