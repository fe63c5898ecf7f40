#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varko::host {

// Where a transform stood when a stop request ended it: its file, and the first `done` of its
// `length` bytes transformed and written.
struct StoppedTransform {
  std::string_view name;
  std::int64_t done;
  std::int64_t length;
};

// What is written to standard error the moment a request comes while a transform holds them:
// for the first (held until the file is whole) and for the second (which stops it at the next
// block boundary). Empty: nothing. At most 256 bytes each.
struct StopNotices {
  std::string held;
  std::string stopping;
};

// What a run says of a transform that SignalStops holds the stop requests for: how far the file
// has got while it goes on, the notice of each request as it comes, and the lines on standard
// error when a request ends the run.
class StopReport {
 public:
  virtual ~StopReport() = default;

  virtual StopNotices notices() const { return {}; }

  // The transform of a file `length` bytes long begins; it reaches `done` at each block boundary;
  // it ends, whole or not, before a request held meanwhile is acted upon.
  virtual void began(std::int64_t /*length*/) {}
  virtual void reached(std::int64_t /*done*/) {}
  virtual void ended() {}

  // `signal` ends the run with the transform stopped as `transform` says (whole, or at a block
  // boundary).
  virtual std::string stoppedLines(int signal, const StoppedTransform& transform) const = 0;
  // `signal` ends the run after the transform failed, somewhere after its last boundary.
  virtual std::string failedLines(int signal) const = 0;
};

}  // namespace varko::host
