#pragma once

#include <optional>
#include <source_location>

#include "errors/ErrorNumber.h"
#include "seams/HostFiles.h"

namespace varko {

// The error of a condition that ends any file operation at once, whatever it was doing: a
// sharing or lock violation, a write-protected medium, a hardware failure. Nothing for the
// causes that each operation judges by its own rules.
std::optional<ErrorNumber> hardwareError(FileCause cause);

// The error of a refused read, write or close.
ErrorNumber transferError(FileCause cause, bool characterDevice);

// The error of a refused sync of a disk file: that of a refused write, or of a full medium.
ErrorNumber syncError(FileCause cause);

// Ends the file operation called at `where` with the error.
[[noreturn]] void raise(ErrorNumber error, std::source_location where);

}  // namespace varko
