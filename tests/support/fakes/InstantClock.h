#pragma once

#include "seams/Clock.h"

namespace varko::test {

// A clock whose waits end at once: time jumps to the end of every wait, so the title's pauses
// cost nothing and a whole run takes milliseconds.
class InstantClock final : public Clock {
 public:
  double now() override { return now_; }
  void waitUntil(double moment) override {
    if (moment > now_) now_ = moment;
  }

 private:
  double now_ = 0.0;
};

}  // namespace varko::test
