/*
 * Turns the host's causes into error numbers: one table holds the causes that several operations
 * share, and a cause it lacks falls to a default of the operation.
 */
#include "files/FileErrors.h"

#include <algorithm>
#include <array>

#include "errors/RunError.h"

namespace varko {
namespace {

struct CauseError {
  FileCause cause;
  ErrorNumber error;
};

// The count must equal the rows: a larger one would add zeroed rows, which match whichever cause
// has the value 0.
constexpr std::array<CauseError, 10> hardwareErrors = {{
    {FileCause::SharingViolation, ErrorNumber::PermissionDenied},
    {FileCause::LockViolation, ErrorNumber::PermissionDenied},
    {FileCause::WriteProtected, ErrorNumber::PermissionDenied},
    {FileCause::UnknownUnit, ErrorNumber::DeviceUnavailable},
    {FileCause::OutOfPaper, ErrorNumber::OutOfPaper},
    {FileCause::WriteFault, ErrorNumber::DeviceFault},
    {FileCause::DriveNotReady, ErrorNumber::DiskNotReady},
    {FileCause::UnknownMedium, ErrorNumber::DiskMediaError},
    {FileCause::DeviceNotReady, ErrorNumber::DeviceTimeout},
    {FileCause::HardwareFailure, ErrorNumber::DeviceIoError},
}};

}  // namespace

std::optional<ErrorNumber> hardwareError(FileCause cause) {
  const auto entry = std::find_if(hardwareErrors.begin(), hardwareErrors.end(),
                                  [cause](const CauseError& e) { return e.cause == cause; });
  if (entry == hardwareErrors.end()) return std::nullopt;
  return entry->error;
}

// A cause outside the table, such as LackOfAccess, gives DeviceIoError for a device and
// PathFileAccessError for a disk file.
ErrorNumber transferError(FileCause cause, bool characterDevice) {
  if (const auto error = hardwareError(cause)) return *error;
  return characterDevice ? ErrorNumber::DeviceIoError : ErrorNumber::PathFileAccessError;
}

ErrorNumber syncError(FileCause cause) {
  // A full medium is tested first because the table has no row for it: transferError would make it
  // PathFileAccessError.
  return cause == FileCause::MediumFull ? ErrorNumber::DiskFull : transferError(cause, false);
}

void raise(ErrorNumber error, std::source_location where) {
  throw RunError(error, where);
}

}  // namespace varko
