#pragma once

#include <optional>
#include <string_view>

#include "errors/ErrorNumber.h"

namespace varko {

// The error number that refuses a name denoting one of the system's devices ("SCRN:", "COM1:"
// and so on, whatever follows the ":"); nothing for the name of a file.
std::optional<ErrorNumber> deviceRefusal(std::string_view name);

}  // namespace varko
