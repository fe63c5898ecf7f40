#pragma once

#include <functional>

#include "host/system/StopReport.h"

namespace varko::host {

// The dialogue's report of a stopped transform: one line of how far the file got, and nothing
// after a failed one (its own report is lost, as it would have been without the hold).
class HowFarReport final : public StopReport {
 public:
  // The command that finishes the file `name` stopped at `done`, as the command line spells it.
  using FinishingCommand = std::function<std::string(std::string_view name, std::int64_t done)>;

  HowFarReport() = default;
  // A line of a file that is not whole ends with the command that finishes it.
  explicit HowFarReport(FinishingCommand finishing) : finishing_(std::move(finishing)) {}

  std::string stoppedLines(int signal, const StoppedTransform& transform) const override;
  std::string failedLines(int signal) const override;

 private:
  FinishingCommand finishing_;
};

}  // namespace varko::host
