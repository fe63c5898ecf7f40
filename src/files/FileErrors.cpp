#include "files/FileErrors.h"

#include <algorithm>
#include <array>

#include "errors/RunError.h"

namespace varko {
namespace {

struct CauseError {
  FileCause cause;
  int error;
};

constexpr std::array<CauseError, 10> hardwareErrors = {{
    {FileCause::SharingViolation, 70},  // "Permission denied"
    {FileCause::LockViolation, 70},
    {FileCause::WriteProtected, 70},
    {FileCause::UnknownUnit, 68},      // "Device unavailable"
    {FileCause::OutOfPaper, 27},       // "Out of paper"
    {FileCause::WriteFault, 25},       // "Device fault"
    {FileCause::DriveNotReady, 71},    // "Disk not ready"
    {FileCause::UnknownMedium, 72},    // "Disk-media error"
    {FileCause::DeviceNotReady, 24},   // "Device timeout"
    {FileCause::HardwareFailure, 57},  // "Device I/O error"
}};

}  // namespace

std::optional<int> hardwareError(FileCause cause) {
  const auto entry = std::find_if(hardwareErrors.begin(), hardwareErrors.end(),
                                  [cause](const CauseError& e) { return e.cause == cause; });
  if (entry == hardwareErrors.end()) return std::nullopt;
  return entry->error;
}

int transferError(FileCause cause, bool characterDevice) {
  if (const auto error = hardwareError(cause)) return *error;
  return characterDevice ? fileError::deviceIoError : fileError::pathFileAccessError;
}

void raise(int error, std::source_location where) {
  throw RunError(error, where);
}

}  // namespace varko
