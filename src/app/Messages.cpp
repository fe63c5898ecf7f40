#include "app/Messages.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace varko {
namespace {

struct CauseWords {
  FileCause cause;
  std::string_view words;
};

constexpr auto causeWords = std::to_array<CauseWords>({
    {FileCause::FileMissing, "No such file or directory"},
    {FileCause::DirectoryMissing, "No such file or directory"},
    {FileCause::LackOfAccess, "Permission denied"},
    {FileCause::SharingViolation, "In use by another program"},
    {FileCause::LockViolation, "Locked by another program"},
    {FileCause::NoDirectoryEntry, "No space left on device"},
    {FileCause::NoFreeHandle, "Too many open files"},
    {FileCause::EntryExists, "File exists"},
    {FileCause::MediumFull, "No space left on device"},
    {FileCause::WriteProtected, "Read-only file system"},
    {FileCause::UnknownUnit, "No such device"},
    {FileCause::OutOfPaper, "Out of paper"},
    {FileCause::WriteFault, "Write fault"},
    {FileCause::DriveNotReady, "No medium found"},
    {FileCause::UnknownMedium, "Wrong medium type"},
    {FileCause::DeviceNotReady, "Device not ready"},
    {FileCause::HardwareFailure, "Input/output error"},
});

struct ErrorWords {
  ErrorNumber error;
  std::string_view words;
};

// The errors whose messages speak of the original's system; the others say it plainly.
constexpr auto errorWords = std::to_array<ErrorWords>({
    {ErrorNumber::DiskFull, "No space left on device"},
    {ErrorNumber::DeviceIoError, "Input/output error"},
    {ErrorNumber::PathFileAccessError, "Cannot be read or written"},
    {ErrorNumber::BadRecordNumber, "Position out of range"},
});

bool safeInShell(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("_-./+:=@%,", c) != nullptr;
}

}  // namespace

std::string messageLine(std::string_view text) {
  std::string line = "varko: ";
  line += text;
  line += '\n';
  return line;
}

void tell(OutputStream& errors, std::string_view text) {
  errors.write(messageLine(text));
  errors.flush();
}

std::string_view plainWordsOf(FileCause cause) {
  const auto entry = std::find_if(causeWords.begin(), causeWords.end(),
                                  [cause](const CauseWords& c) { return c.cause == cause; });
  return entry == causeWords.end() ? "Cannot be opened" : entry->words;
}

std::string_view plainWordsOf(const RunError& error) {
  const auto entry =
      std::find_if(errorWords.begin(), errorWords.end(),
                   [&error](const ErrorWords& e) { return e.error == error.errorNumber(); });
  return entry == errorWords.end() ? error.message() : entry->words;
}

std::string plainWordsOfErrno(int error) {
  return std::strerror(error);
}

std::string shellWord(std::string_view text) {
  if (!text.empty() && std::all_of(text.begin(), text.end(), safeInShell)) {
    return std::string(text);
  }
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string decryptingCommand(int keyNumber, std::span<const std::string> paths) {
  std::string command = "varko -k " + std::to_string(keyNumber);
  if (std::any_of(paths.begin(), paths.end(),
                  [](const std::string& p) { return p.starts_with('-'); })) {
    command += " --";
  }
  for (const std::string& path : paths) command += " " + shellWord(path);
  return command;
}

std::string finishingCommand(const TransformOptions& options, std::int64_t done,
                             const std::string& path) {
  std::string command = "varko";
  if (options.keyNumber) command += " -k " + std::to_string(*options.keyNumber);
  if (options.passwordFile) command += " -p " + shellWord(*options.passwordFile);
  command += " --from " + std::to_string(done);
  command += path.starts_with('-') ? " -- " : " ";
  command += shellWord(path);
  if (options.passwordFile == "-" && options.standardInputFile) {
    command += " < " + shellWord(*options.standardInputFile);
  }
  return command;
}

}  // namespace varko
