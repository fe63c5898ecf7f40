#pragma once

#include <string_view>

namespace varko {

// A line of the PC's text ends in CR LF, on the screen's streams and in its reports.
inline constexpr std::string_view lineEnd = "\r\n";

}  // namespace varko
