/*
 * Brackets a transform between hold and release or abandon: requests that come meanwhile are only
 * counted, and the first one ends the process when the bracket closes. The name, length and last
 * position kept here fill the closing message.
 */
#include "host/system/SignalStops.h"

#include "host/system/HowFarReport.h"
#include "host/system/SignalRestore.h"

namespace varko::host {
namespace {

StopReport& howFar() {
  static HowFarReport report;
  return report;
}

}  // namespace

SignalStops::SignalStops() : SignalStops(howFar()) {}

SignalStops::SignalStops(StopReport& report) : report_(report) {
  // The notices are set before arming, so that they are in place for the first signal handled.
  const StopNotices notices = report_.notices();
  setStopNotices(notices.held, notices.stopping);
  armSignals();
}

SignalStops::~SignalStops() {
  disarmSignals();
}

void SignalStops::hold(std::string_view name, std::int64_t length) {
  name_ = name;
  length_ = length;
  done_ = 0;
  // A position left from an earlier file would make abandon report it for this one.
  failedAt_.reset();
  report_.began(length);
  holdStopRequests();
}

bool SignalStops::stopHere(std::int64_t done) {
  done_ = done;
  report_.reached(done);
  // One request lets the file go on; from the second on this is true.
  return stopRequestsHeld() > 1;
}

bool SignalStops::requested() {
  return stopRequestsHeld() > 0;
}

void SignalStops::holdOn() {
  report_.ended();
}

void SignalStops::release() {
  report_.ended();
  if (const int signal = releaseStopRequests()) {
    endBySignal(signal, report_.stoppedLines(signal, {name_, done_, length_}));
  }
}

// Where the error left the file is known only when the transform said so.
void SignalStops::abandon() {
  report_.ended();
  const int signal = releaseStopRequests();
  if (signal == 0) return;
  endBySignal(signal, failedAt_ ? report_.stoppedLines(signal, {name_, *failedAt_, length_})
                                : report_.failedLines(signal));
}

void SignalStops::failedAt(std::int64_t reached) {
  failedAt_ = reached;
}

}  // namespace varko::host
