#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/system/StopReport.h"
#include "seams/StopRequests.h"

namespace varko::host {

// The run's signal handling (SignalRestore.h), armed for the object's life, and the stop
// requests (SignalSet.h) that a transform holds. A request held until the file is whole, or a
// second one that stops it at a block boundary, ends the process as the first request would
// have, once the terminal has been given back and standard error has said what `report` says.
// One per process at a time: std::logic_error for a second.
class SignalStops final : public StopRequests {
 public:
  // The dialogue's report: one line of how far the file got.
  SignalStops();
  explicit SignalStops(StopReport& report);
  ~SignalStops() override;
  SignalStops(const SignalStops&) = delete;
  SignalStops& operator=(const SignalStops&) = delete;

  void hold(std::string_view name, std::int64_t length) override;
  bool stopHere(std::int64_t done) override;
  bool requested() override;
  void holdOn() override;
  void release() override;
  void abandon() override;
  void failedAt(std::int64_t reached) override;

 private:
  StopReport& report_;
  std::string name_;
  std::int64_t length_ = 0;
  std::int64_t done_ = 0;
  std::optional<std::int64_t> failedAt_;
};

}  // namespace varko::host
