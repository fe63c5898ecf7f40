#include "app/TransformCommand.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/BatchStopReport.h"
#include "app/GroupedSyncs.h"
#include "app/Messages.h"
#include "app/RepairLines.h"
#include "base/Wipe.h"
#include "cipher/KeyBytes.h"
#include "cipher/KeyFinder.h"
#include "cipher/StartReading.h"
#include "cipher/TransformFailure.h"
#include "cipher/TransformInto.h"
#include "cipher/TransformStates.h"
#include "files/BinaryFile.h"
#include "files/FileTable.h"

namespace varko {
namespace {

// The numbers of the files in the table: the one transformed, and the -o file.
constexpr int inputNumber = 1;
constexpr int outputNumber = 2;

// A file left alone by -d, -e or --repair, which the exit status counts as not done.
enum class FileResult { Done, Failed, LeftAlone };

// The first bytes of an open file, as the readings of its start look at them; wiped at the end.
class StartBytes {
 public:
  StartBytes(BinaryFile& file, std::size_t most) : length_(file.length()) {
    bytes_.resize(static_cast<std::size_t>(std::min<std::int64_t>(length_, most)));
    const BlockRead read = file.readBlock(1, bytes_);
    if (read.failure) throw *read.failure;
  }
  ~StartBytes() { wipeBytes(bytes_.data(), bytes_.size()); }
  StartBytes(const StartBytes&) = delete;
  StartBytes& operator=(const StartBytes&) = delete;

  FileStart start() const { return {bytes_, length_}; }

 private:
  std::int64_t length_;
  std::vector<std::uint8_t> bytes_;
};

// What a file is as the guard found it: "text", or its format.
std::string readingText(const StartReading& reading) {
  return reading.format ? std::string(*reading.format) : "text";
}

std::string leftAloneText(const Guard& guard, int keyNumber) {
  const std::string key = "key " + std::to_string(keyNumber);
  switch (guard.verdict) {
    case GuardVerdict::AlreadyReads:
      return "left alone: already readable as it stands: " + readingText(guard.reading);
    case GuardVerdict::KeyGivesNoText:
      return "left alone: " + key +
             " turns it into neither text nor a known format (another key, or binary data)";
    case GuardVerdict::AlreadyEncrypted:
      return "left alone: encrypted under " + key + " already: decrypted, it reads as " +
             readingText(guard.reading);
    case GuardVerdict::Transform:
      break;
  }
  return {};
}

class TransformRun {
 public:
  // `key` is nothing only for a repair that is to find each file's key.
  TransformRun(const TransformOptions& options, std::optional<KeyNumber> key, TransformParts parts)
      : options_(options),
        key_(key),
        parts_(parts),
        table_(parts.files),
        groups_(options, parts.stops, parts.starts, table_, parts.errors, parts.set) {
    if (key) keyBytes_.emplace(seededBy(*key), KeyBytes::runLength);
  }

  // `last`: no file comes after it.
  FileResult inPlace(const std::string& path, bool last) {
    if (!isNewRegularFile(path)) return FileResult::Failed;
    HostPathOpening opening =
        BinaryFile::openHostPath(table_, inputNumber, path, FileAccess::ReadWrite);
    if (!opening.file) return refused(path, *opening.refusal);
    if (options_.repair) return repair(*opening.file, path);
    if (const std::optional<FileResult> alone = leftAlone(*opening.file, path)) return *alone;
    groups_.expect(path, last);
    return transform(*opening.file, path);
  }

  // Before the next file: a request held since the last one ends the run here.
  void beforeFile() { groups_.beforeFile(); }

  // Syncs and tells the files whose group is not synced yet; whether any file of a group failed.
  bool finish() {
    groups_.finish();
    return groups_.anyFailed();
  }

  // One pass: each block read, transformed and written to OUTPUT ("-": standard output), which
  // is made beside its path and put there only once whole, replacing a file there only with -f.
  FileResult intoOutput(const std::string& path, const std::string& output) {
    if (!isNewRegularFile(path)) return FileResult::Failed;
    HostPathOpening input =
        BinaryFile::openHostPath(table_, inputNumber, path, FileAccess::ReadOnly);
    if (!input.file) return refused(path, *input.refusal);
    if (const std::optional<FileResult> alone = leftAlone(*input.file, path)) return *alone;
    HostPathOpening result = output == "-" ? BinaryFile::openStandardOutput(table_, outputNumber)
                                           : BinaryFile::createOutput(table_, outputNumber, output,
                                                                      *input.file, options_.force);
    if (!result.file) {
      closeAll();
      return refused(output, *result.refusal);
    }
    const std::string name = shownName(options_, path, parts_.set);
    try {
      const std::int64_t length = input.file->length();
      if (isPastTheEnd(name, length)) return FileResult::Failed;
      transformFileInto(*input.file, *result.file, *keyBytes_, parts_.stops, options_.from);
      if (!options_.quiet) tell(doneLine(options_, path, length, parts_.set));
      return FileResult::Done;
    } catch (const RunError& error) {
      return failed(name, plainWordsOf(error));
    }
  }

  // Memory ran out somewhere in the file `path`: it fails as a refused transfer would.
  FileResult outOfMemory(const std::string& path) {
    return failed(shownName(options_, path, parts_.set), plainWordsOfErrno(ENOMEM));
  }

 private:
  // A file named twice (or through a link) would be transformed back again: it is done once.
  bool isNewRegularFile(const std::string& path) {
    const HostAnswer<FileIdentity> identity = parts_.files.identify(path);
    if (!identity.ok()) {
      tell(quoted(path) + ": " + *identity.refusal);
      return false;
    }
    if (const auto refusal = refusalOfKind(identity.value.kind)) {
      tell(quoted(path) + ": " + std::string(*refusal));
      return false;
    }
    // Looked up, not searched: a batch may name many thousands of files.
    const auto [earlier, isNew] =
        seen_.try_emplace({identity.value.device, identity.value.inode}, path);
    if (!isNew) {
      tell(quoted(path) + ": the same file as " + quoted(earlier->second) +
           ", left as that made it");
      return false;
    }
    return true;
  }

  FileResult refused(const std::string& path, FileCause cause) {
    tell(quoted(path) + ": " + std::string(plainWordsOf(cause)));
    return FileResult::Failed;
  }

  // A failure after the open, for `cause`: the files are closed, and an -o file, which holds no
  // whole result, goes with them.
  FileResult failed(const std::string& name, std::string_view cause) {
    closeAll();
    tell(name + ": " + std::string(cause) + unfinishedOutputWords(options_, parts_.set));
    return FileResult::Failed;
  }

  // --from past the end of the file: nothing to do, and nothing made.
  bool isPastTheEnd(const std::string& name, std::int64_t length) {
    if (options_.from <= length) return false;
    closeAll();
    tell(name + ": --from " + std::to_string(options_.from) + " is past its end (" +
         std::to_string(length) + " bytes)");
    return true;
  }

  // Told done by its group, once synced. A failure part way through is told as a stop is: the
  // byte reached, and the command that finishes the file once the cause is mended.
  FileResult transform(BinaryFile& file, const std::string& path) {
    const std::string name = quoted(path);
    try {
      if (isPastTheEnd(name, file.length())) return FileResult::Failed;
      transformFile(file, *keyBytes_, groups_, options_.from, Closing::SyncedLater);
      return FileResult::Done;
    } catch (const TransformFailure& failure) {
      return failed(
          name, std::string(plainWordsOf(failure)) + ": " +
                    stoppedWords(options_, path, failure.reached(), failure.length(), parts_.set));
    } catch (const RunError& error) {
      return failed(name, plainWordsOf(error));
    }
  }

  // -d and -e: a file already in the state asked for, or that the key does not decrypt, is
  // named and left alone.
  std::optional<FileResult> leftAlone(BinaryFile& file, const std::string& path) {
    if (!options_.direction) return std::nullopt;
    try {
      const StartBytes start(file, readStartSize);
      const Guard guard = guardOf(*options_.direction, start.start(), keyNumber());
      if (guard.verdict == GuardVerdict::Transform) return std::nullopt;
      closeAll();
      tell(quoted(path) + ": " + leftAloneText(guard, keyNumber()));
      return FileResult::LeftAlone;
    } catch (const RunError& error) {
      return failed(quoted(path), plainWordsOf(error));
    }
  }

  // The parts of the file still encrypted under the key are decrypted, those alone; a file with
  // bytes that read as text neither way is left as it is.
  FileResult repair(BinaryFile& file, const std::string& path) {
    try {
      const FoundKey found = key_ ? FoundKey{key_, {}} : keyFoundIn(file);
      if (!found.key) {
        closeAll();
        tell(quoted(path) + ": left as it is: " + found.missing + " (give the key with -k or -p)");
        return FileResult::LeftAlone;
      }
      const KeyNumber key = *found.key;
      const int number = static_cast<int>(key);
      const std::vector<StateRange> states = statesOf(file, key);
      if (std::any_of(states.begin(), states.end(), [](const StateRange& range) {
            return range.state == TransformState::Unknown;
          })) {
        closeAll();
        tell(quoted(path) + ": " + undecidedText(states, number));
        return FileResult::LeftAlone;
      }
      const std::vector<ByteRange> encoded = encodedRanges(states);
      if (encoded.empty()) {
        file.close();
        if (!options_.quiet) tell(quoted(path) + ": " + nothingToRepairText(number));
        return FileResult::Done;
      }
      transformRanges(file, key, parts_.stops, encoded);
      if (!options_.quiet) tell(quoted(path) + ": " + repairedText(states, number));
      return FileResult::Done;
    } catch (const RunError& error) {
      return failed(quoted(path), plainWordsOf(error));
    }
  }

  // A repair's key, or why none was found.
  struct FoundKey {
    std::optional<KeyNumber> key;
    std::string missing;
  };

  // The key that the search finds, as --find-key finds it, in the part of the file's start that
  // does not read as text as it stands.
  static FoundKey keyFoundIn(BinaryFile& file) {
    const StartBytes start(file, searchedLength);
    const std::span<const std::uint8_t> bytes =
        start.start().bytes.first(unreadableStartSize(start.start().bytes));
    if (bytes.empty()) return {std::nullopt, "its start reads as text, and holds no key to find"};
    const FileFinding finding = findKeyOf(bytes);
    if (finding.verdict != FileVerdict::keyFound) {
      return {std::nullopt, "no key turns its start into text"};
    }
    return {static_cast<KeyNumber>(finding.candidates.front().keyNumber), {}};
  }

  int keyNumber() const { return static_cast<int>(*key_); }

  // The first error is the one told.
  void closeAll() {
    closeEveryFile(table_, [](const RunError&) {});
  }

  // The files waiting for their group's sync are told first, so that the lines come in the order
  // of the files.
  void tell(std::string_view text) {
    groups_.tellWaiting();
    varko::tell(parts_.errors, text);
  }
  std::string quoted(std::string_view name) const { return quotedName(name, parts_.set); }

  const TransformOptions& options_;
  std::optional<KeyNumber> key_;
  // Made once: they are the same for every file (none for a repair that finds each file's key).
  std::optional<KeyBytes> keyBytes_;
  TransformParts parts_;
  // The files done or left, by device and inode, with the path that named them first.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> seen_;
  FileTable table_;
  GroupedSyncs groups_;
};

}  // namespace

std::optional<ExitStatus> refuseOutput(const CommandLine& line, HostFiles& files,
                                       OutputStream& errors, host::CharacterSet set) {
  const TransformOptions& options = line.transform;
  if (!options.output || *options.output == "-") return std::nullopt;
  const HostAnswer<FileIdentity> output = files.identify(*options.output);
  if (!output.ok()) return std::nullopt;
  const HostAnswer<FileIdentity> input = files.identify(line.files.front());
  if (input.ok() && input.value.sameFileAs(output.value)) {
    tell(errors, "-o names FILE itself; without -o, FILE is transformed in place");
    return ExitStatus::Misuse;
  }
  if (!options.force) {
    tell(errors, quotedName(*options.output, set) + ": File exists (-f replaces it)");
    return ExitStatus::Failure;
  }
  return std::nullopt;
}

ExitStatus transformFiles(const CommandLine& line, std::optional<KeyNumber> key,
                          TransformParts parts) {
  const TransformOptions& options = line.transform;
  TransformRun run(options, key, parts);
  bool anyFailed = false;
  const std::span<const std::string> files = line.files;
  for (std::size_t i = 0; i < files.size(); ++i) {
    run.beforeFile();
    parts.starts.startFile(files[i], files.subspan(i + 1));
    FileResult result = FileResult::Failed;
    try {
      result = options.output ? run.intoOutput(files[i], *options.output)
                              : run.inPlace(files[i], i + 1 == files.size());
    } catch (const std::bad_alloc&) {
      result = run.outOfMemory(files[i]);
    }
    anyFailed = anyFailed || result != FileResult::Done;
  }
  anyFailed = run.finish() || anyFailed;
  return anyFailed ? ExitStatus::Failure : ExitStatus::Success;
}

}  // namespace varko
