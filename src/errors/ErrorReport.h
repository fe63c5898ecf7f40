#pragma once

#include <string>

#include "errors/RunError.h"

namespace varko {

// The report of an error end: line end, message, module and location, line end.
std::string errorReport(const RunError& error);

}  // namespace varko
