#pragma once

#include <optional>
#include <string>

namespace varko::host {

// The path of the file that standard input is, when it is a regular file still found under that
// path, so that a command printed for the user can give it again ("< path"); nothing for a pipe,
// a terminal or a file removed since.
std::optional<std::string> standardInputFileName();

}  // namespace varko::host
