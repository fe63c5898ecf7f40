#include "app/Messages.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "host/terminal/Utf8Lead.h"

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

constexpr char32_t firstC1 = 0x80;
constexpr char32_t lastC1 = 0x9F;
constexpr std::uint8_t deleteCode = 0x7F;

// How many bytes from the start of `rest` form one character that a terminal of `set` shows as
// it is; 0 for a control character or a byte that begins no character of the set.
std::size_t printableLength(std::string_view rest, host::CharacterSet set) {
  const auto byte = static_cast<std::uint8_t>(rest.front());
  if (byte < 0x20 || byte == deleteCode) return 0;
  if (set != host::CharacterSet::Utf8) return byte < firstC1 || byte > lastC1 ? 1 : 0;
  const std::optional<host::Utf8Character> next = host::firstUtf8Character(rest);
  if (!next || (next->character >= firstC1 && next->character <= lastC1)) return 0;
  return next->length;
}

struct Escape {
  char byte;
  char letter;
};

// The bytes that $'...' spells by a letter; every other byte is spelt in octal.
constexpr auto escapes = std::to_array<Escape>({
    {'\a', 'a'},
    {'\b', 'b'},
    {'\t', 't'},
    {'\n', 'n'},
    {'\v', 'v'},
    {'\f', 'f'},
    {'\r', 'r'},
});

std::string escaped(char byte) {
  const auto entry = std::ranges::find(escapes, byte, &Escape::byte);
  if (entry != escapes.end()) return {'\\', entry->letter};
  const auto code = static_cast<std::uint8_t>(byte);
  return {'\\', static_cast<char>('0' + (code >> 6)), static_cast<char>('0' + ((code >> 3) & 7)),
          static_cast<char>('0' + (code & 7))};
}

// Builds a word of the shell from runs in single quotes and pieces outside them.
class ShellWord {
 public:
  void quoted(std::string_view bytes) {
    if (!open_) word_ += '\'';
    open_ = true;
    word_ += bytes;
  }
  void outside(std::string_view piece) {
    if (open_) word_ += '\'';
    open_ = false;
    word_ += piece;
  }
  std::string done() && {
    if (word_.empty()) return "''";
    if (open_) word_ += '\'';
    return std::move(word_);
  }

 private:
  std::string word_;
  bool open_ = false;
};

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

std::optional<std::string_view> refusalOfKind(FileIdentity::Kind kind) {
  switch (kind) {
    case FileIdentity::Kind::RegularFile:
      return std::nullopt;
    case FileIdentity::Kind::Directory:
      return "Is a directory";
    case FileIdentity::Kind::Other:
      break;
  }
  return "Not a regular file";
}

std::string plainWordsOfErrno(int error) {
  return std::strerror(error);
}

std::string quotedName(std::string_view name, host::CharacterSet set) {
  bool plain = !name.empty();
  for (std::size_t i = 0; plain && i < name.size();) {
    const std::size_t length = printableLength(name.substr(i), set);
    plain = length > 0 && (static_cast<std::uint8_t>(name[i]) >= 0x80 || safeInShell(name[i]));
    i += length;
  }
  if (plain) return std::string(name);
  ShellWord word;
  for (std::size_t i = 0; i < name.size();) {
    const std::size_t length = printableLength(name.substr(i), set);
    if (name[i] == '\'') {
      word.outside("\\'");
    } else if (length > 0) {
      word.quoted(name.substr(i, length));
    } else {
      word.outside("$'" + escaped(name[i]) + "'");
    }
    i += std::max<std::size_t>(length, 1);
  }
  return std::move(word).done();
}

std::string decryptingCommand(int keyNumber, std::span<const std::string> paths,
                              host::CharacterSet set, bool repair) {
  std::string command = "varko -k " + std::to_string(keyNumber);
  if (repair) command += " --repair";
  if (std::any_of(paths.begin(), paths.end(),
                  [](const std::string& p) { return p.starts_with('-'); })) {
    command += " --";
  }
  for (const std::string& path : paths) command += " " + quotedName(path, set);
  return command;
}

std::string finishingCommand(const TransformOptions& options, std::int64_t done,
                             const std::string& path, host::CharacterSet set) {
  std::string command = "varko";
  if (options.keyNumber) command += " -k " + std::to_string(*options.keyNumber);
  if (options.passwordFile) command += " -p " + quotedName(*options.passwordFile, set);
  // A repair stopped between two blocks has decoded everything before them: a second repair
  // finds the rest.
  command += options.repair ? " --repair" : " --from " + std::to_string(done);
  command += path.starts_with('-') ? " -- " : " ";
  command += quotedName(path, set);
  if (options.passwordFile == "-" && options.standardInputFile) {
    command += " < " + quotedName(*options.standardInputFile, set);
  }
  return command;
}

}  // namespace varko
