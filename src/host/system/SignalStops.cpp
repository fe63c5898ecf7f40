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
  armSignals();
}

SignalStops::~SignalStops() {
  disarmSignals();
}

void SignalStops::hold(std::string_view name, std::int64_t length) {
  name_ = name;
  length_ = length;
  done_ = 0;
  report_.began(length);
  holdStopRequests();
}

bool SignalStops::stopHere(std::int64_t done) {
  done_ = done;
  report_.reached(done);
  return stopRequestsHeld() > 1;
}

void SignalStops::release() {
  report_.ended();
  if (const int signal = releaseStopRequests()) {
    endBySignal(signal, report_.stoppedLines(signal, {name_, done_, length_}));
  }
}

// Where the error left the file is not known here.
void SignalStops::abandon() {
  report_.ended();
  if (const int signal = releaseStopRequests()) endBySignal(signal, report_.failedLines(signal));
}

}  // namespace varko::host
