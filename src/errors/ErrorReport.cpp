#include "errors/ErrorReport.h"

#include "base/LineEnd.h"

namespace varko {
namespace {

// The module field is always eight characters wide.
constexpr std::string_view moduleName = "ZAFREN  ";

void appendHex4(std::string& out, std::uint16_t value) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xF];
}

}  // namespace

std::string errorReport(const RunError& error) {
  std::string report(lineEnd);
  report += error.message();
  report += " in ";
  report += "module ";
  report += moduleName;
  report += " at address ";
  appendHex4(report, error.location().segment);
  report += ':';
  appendHex4(report, error.location().offset);
  report += lineEnd;
  return report;
}

}  // namespace varko
