#include "host/system/HowFarReport.h"

#include "host/system/SignalSet.h"

namespace varko::host {

std::string HowFarReport::stoppedLines(int signal, const StoppedTransform& transform) const {
  std::string line = "varko: stopped by " + signalName(signal) + " with " +
                     std::to_string(transform.done) + " of " + std::to_string(transform.length) +
                     " bytes of ";
  // The name as the host spells it, with no control character to disturb the terminal.
  for (const char c : transform.name) {
    line += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  }
  line += " transformed";
  if (finishing_ && transform.done < transform.length) {
    line += "; finish it with: " + finishing_(transform.name, transform.done);
  }
  return line + "\n";
}

std::string HowFarReport::failedLines(int) const {
  return {};
}

}  // namespace varko::host
