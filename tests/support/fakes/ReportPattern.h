#pragma once

#include <string>
#include <string_view>

namespace varko::test {

// The line reporting the error whose message is `message`, as a regular expression: the address
// of the failing call differs from build to build.
inline std::string reportPattern(std::string_view message) {
  return std::string(message) + " in module ZAFREN   at address [0-9A-F]{4}:[0-9A-F]{4}";
}

}  // namespace varko::test
