#pragma once

#include "host/system/StopReport.h"

namespace varko::host {

// The dialogue's report of a stopped transform: one line of how far the file got, and nothing
// after a failed one (its own report is lost, as it would have been without the hold).
class HowFarReport final : public StopReport {
 public:
  std::string stoppedLines(int signal, const StoppedTransform& transform) const override;
  std::string failedLines(int signal) const override;
};

}  // namespace varko::host
