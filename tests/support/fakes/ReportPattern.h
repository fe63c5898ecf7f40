#pragma once

#include <string>
#include <string_view>

namespace varko::test {

// The line reporting the error whose message is `message`, raised by the call at `address`; an
// empty address gives the line up to where the address begins.
inline std::string reportLine(std::string_view message, std::string_view address) {
  return std::string(message) + " in module ZAFREN   at address " + std::string(address);
}

// The same line as a regular expression: the address of the failing call differs from build to
// build.
inline std::string reportPattern(std::string_view message) {
  return reportLine(message, "[0-9A-F]{4}:[0-9A-F]{4}");
}

}  // namespace varko::test
