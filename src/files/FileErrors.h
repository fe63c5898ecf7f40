#pragma once

#include <optional>
#include <source_location>

#include "files/HostFiles.h"

namespace varko {

// Error numbers of the file service.
namespace fileError {
inline constexpr int outOfMemory = 7;
inline constexpr int badFileNameOrNumber = 52;
inline constexpr int fileNotFound = 53;
inline constexpr int fileAlreadyOpen = 55;
inline constexpr int deviceIoError = 57;
inline constexpr int diskFull = 61;
inline constexpr int badRecordNumber = 63;
inline constexpr int tooManyFiles = 67;
inline constexpr int permissionDenied = 70;
inline constexpr int pathFileAccessError = 75;
inline constexpr int pathNotFound = 76;
}  // namespace fileError

// The error of a condition that ends any file operation at once, whatever it was doing: a
// sharing or lock violation, a write-protected medium, a hardware failure. Nothing for the
// causes that each operation judges by its own rules.
std::optional<int> hardwareError(FileCause cause);

// The error of a refused read, write or close.
int transferError(FileCause cause, bool characterDevice);

// Ends the file operation called at `where` with the error.
[[noreturn]] void raise(int error, std::source_location where);

}  // namespace varko
