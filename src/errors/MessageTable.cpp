#include <algorithm>
#include <array>
#include <utility>

#include "errors/RunError.h"

namespace varko {
namespace {

constexpr std::array<std::pair<ErrorNumber, std::string_view>, 36> messages = {{
    {ErrorNumber::SyntaxError, "Syntax error"},
    {ErrorNumber::IllegalFunctionCall, "Illegal function call"},
    {ErrorNumber::Overflow, "Overflow"},
    {ErrorNumber::OutOfMemory, "Out of memory"},
    {ErrorNumber::SubscriptOutOfRange, "Subscript out of range"},
    {ErrorNumber::DuplicateDefinition, "Duplicate definition"},
    {ErrorNumber::DivisionByZero, "Division by zero"},
    {ErrorNumber::TypeMismatch, "Type mismatch"},
    {ErrorNumber::OutOfStringSpace, "Out of string space"},
    {ErrorNumber::StringFormulaTooComplex, "String formula too complex"},
    {ErrorNumber::DeviceTimeout, "Device timeout"},
    {ErrorNumber::DeviceFault, "Device fault"},
    {ErrorNumber::OutOfPaper, "Out of paper"},
    {ErrorNumber::VariableRequired, "Variable required"},
    {ErrorNumber::InternalError, "Internal error"},
    {ErrorNumber::BadFileNameOrNumber, "Bad file name or number"},
    {ErrorNumber::FileNotFound, "File not found"},
    {ErrorNumber::BadFileMode, "Bad file mode"},
    {ErrorNumber::FileAlreadyOpen, "File already open"},
    {ErrorNumber::DeviceIoError, "Device I/O error"},
    {ErrorNumber::FileAlreadyExists, "File already exists"},
    {ErrorNumber::BadRecordLength, "Bad record length"},
    {ErrorNumber::DiskFull, "Disk full"},
    {ErrorNumber::InputPastEndOfFile, "Input past end of file"},
    {ErrorNumber::BadRecordNumber, "Bad record number"},
    {ErrorNumber::BadFileName, "Bad file name"},
    {ErrorNumber::TooManyFiles, "Too many files"},
    {ErrorNumber::DeviceUnavailable, "Device unavailable"},
    {ErrorNumber::CommunicationBufferOverflow, "Communication-buffer overflow"},
    {ErrorNumber::PermissionDenied, "Permission denied"},
    {ErrorNumber::DiskNotReady, "Disk not ready"},
    {ErrorNumber::DiskMediaError, "Disk-media error"},
    {ErrorNumber::AdvancedFeatureUnavailable, "Advanced feature unavailable"},
    {ErrorNumber::RenameAcrossDisks, "Rename across disks"},
    {ErrorNumber::PathFileAccessError, "Path/File access error"},
    {ErrorNumber::PathNotFound, "Path not found"},
}};

}  // namespace

std::string_view messageOf(int number) {
  const auto* found = std::find_if(messages.begin(), messages.end(), [number](const auto& entry) {
    return static_cast<int>(entry.first) == number;
  });
  return found == messages.end() ? std::string_view("Unprintable error") : found->second;
}

}  // namespace varko
