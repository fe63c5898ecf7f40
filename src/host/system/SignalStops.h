#pragma once

#include <cstdint>
#include <string>

#include "seams/StopRequests.h"

namespace varko::host {

// The run's signal handling (see SignalRestore.h), armed for the object's life, and the stop
// requests that a transform holds: SIGHUP, SIGTERM, SIGINT and SIGQUIT. A request held until the
// file is whole, or a second one that stops it at a block boundary, ends the process as the first
// request would have, once the terminal has been given back and one line on standard error has
// said how far the file got. One per process at a time: std::logic_error for a second.
class SignalStops final : public StopRequests {
 public:
  SignalStops();
  ~SignalStops() override;
  SignalStops(const SignalStops&) = delete;
  SignalStops& operator=(const SignalStops&) = delete;

  void hold(std::string_view name, std::int64_t length) override;
  bool stopHere(std::int64_t done) override;
  void release() override;
  void abandon() override;

 private:
  std::string name_;
  std::int64_t length_ = 0;
  std::int64_t done_ = 0;
};

}  // namespace varko::host
