#pragma once

#include "host/system/Terminal.h"
#include "host/system/TerminalKeyboard.h"
#include "seams/Clock.h"

namespace varko::host {

// Seconds on the system's monotonic clock, from some fixed moment.
double monotonicSeconds();

// Elapsed time from the system's monotonic clock. While it waits, `keyboard`, when the keys are
// the terminal's, is read, so that keys typed meanwhile are decoded by when they came; and
// `terminal`, when the display is one, has its window size changes acted upon.
class SteadyClock final : public Clock {
 public:
  SteadyClock(Terminal* terminal, TerminalKeyboard* keyboard)
      : terminal_(terminal), keyboard_(keyboard) {}

  double now() override;
  void waitUntil(double moment) override;

 private:
  Terminal* terminal_;
  TerminalKeyboard* keyboard_;
};

}  // namespace varko::host
