#pragma once

#include "host/system/Terminal.h"
#include "seams/Clock.h"

namespace varko::host {

// Elapsed time from the system's monotonic clock. `terminal`, when the display is one, has its
// window size changes handled during the waits.
class SteadyClock final : public Clock {
 public:
  explicit SteadyClock(Terminal* terminal = nullptr) : terminal_(terminal) {}

  double now() override;
  void waitUntil(double moment) override;

 private:
  Terminal* terminal_;
};

}  // namespace varko::host
