#include "host/system/SignalStops.h"

#include "host/system/SignalRestore.h"

namespace varko::host {
namespace {

// The line that says how far a stopped transform got.
std::string howFarLine(std::string_view signalName, std::string_view fileName, std::int64_t done,
                       std::int64_t length) {
  std::string line = "varko: stopped by " + std::string(signalName) + " with " +
                     std::to_string(done) + " of " + std::to_string(length) + " bytes of ";
  // The name as the host spells it, with no control character to disturb the terminal.
  for (const char c : fileName) line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  line += " transformed\n";
  return line;
}

}  // namespace

SignalStops::SignalStops() {
  armSignals();
}

SignalStops::~SignalStops() {
  disarmSignals();
}

void SignalStops::hold(std::string_view name, std::int64_t length) {
  name_ = name;
  length_ = length;
  done_ = 0;
  holdStopRequests();
}

bool SignalStops::stopHere(std::int64_t done) {
  done_ = done;
  return stopRequestsHeld() > 1;
}

void SignalStops::release() {
  if (const int signal = releaseStopRequests()) {
    endBySignal(signal, howFarLine(signalName(signal), name_, done_, length_));
  }
}

// Where the error left the file is not known here; the error's own report is lost as well, as
// it would have been without the hold.
void SignalStops::abandon() {
  if (const int signal = releaseStopRequests()) endBySignal(signal, {});
}

}  // namespace varko::host
