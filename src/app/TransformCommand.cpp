#include "app/TransformCommand.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/BatchStopReport.h"
#include "app/Messages.h"
#include "cipher/TransformFailure.h"
#include "cipher/TransformInto.h"
#include "files/BinaryFile.h"
#include "files/FileTable.h"

namespace varko {
namespace {

// The numbers of the files in the table: the one transformed, and the -o file.
constexpr int inputNumber = 1;
constexpr int outputNumber = 2;

enum class FileResult { Done, Failed };

class TransformRun {
 public:
  TransformRun(const TransformOptions& options, KeyNumber key, TransformParts parts)
      : options_(options), key_(key), parts_(parts), table_(parts.files) {}

  FileResult inPlace(const std::string& path) {
    if (!isNewRegularFile(path)) return FileResult::Failed;
    HostPathOpening opening =
        BinaryFile::openHostPath(table_, inputNumber, path, FileAccess::ReadWrite);
    if (!opening.file) return refused(path, *opening.refusal);
    return transform(*opening.file, path);
  }

  // One pass: each block read, transformed and written to OUTPUT ("-": standard output), which
  // is made beside its path and put there only once whole, replacing a file there only with -f.
  FileResult intoOutput(const std::string& path, const std::string& output) {
    if (!isNewRegularFile(path)) return FileResult::Failed;
    HostPathOpening input =
        BinaryFile::openHostPath(table_, inputNumber, path, FileAccess::ReadOnly);
    if (!input.file) return refused(path, *input.refusal);
    HostPathOpening result = output == "-" ? BinaryFile::openStandardOutput(table_, outputNumber)
                                           : BinaryFile::createOutput(table_, outputNumber, output,
                                                                      *input.file, options_.force);
    if (!result.file) {
      closeAll();
      return refused(output, *result.refusal);
    }
    const std::string name = shownName(options_, path);
    try {
      const std::int64_t length = input.file->length();
      if (isPastTheEnd(name, length)) return FileResult::Failed;
      transformFileInto(*input.file, *result.file, key_, parts_.stops, options_.from);
      if (!options_.quiet) tell(doneLine(options_, path, length));
      return FileResult::Done;
    } catch (const RunError& error) {
      closeAll();
      tell(name + ": " + std::string(plainWordsOf(error)) + unfinishedOutputWords(options_));
      return FileResult::Failed;
    }
  }

 private:
  // A file named twice (or through a link) would be transformed back again: it is done once.
  bool isNewRegularFile(const std::string& path) {
    const HostAnswer<FileIdentity> identity = parts_.files.identify(path);
    if (!identity.ok()) {
      tell(path + ": " + *identity.refusal);
      return false;
    }
    if (identity.value.kind == FileIdentity::Kind::Directory) {
      tell(path + ": Is a directory");
      return false;
    }
    if (identity.value.kind != FileIdentity::Kind::RegularFile) {
      tell(path + ": Not a regular file");
      return false;
    }
    const auto earlier = std::find_if(seen_.begin(), seen_.end(), [&identity](const SeenFile& s) {
      return s.identity.sameFileAs(identity.value);
    });
    if (earlier != seen_.end()) {
      tell(path + ": the same file as " + earlier->path + ", left as that made it");
      return false;
    }
    seen_.push_back({identity.value, path});
    return true;
  }

  FileResult refused(const std::string& path, FileCause cause) {
    tell(path + ": " + std::string(plainWordsOf(cause)));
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

  // A failure part way through is told as a stop is: the byte reached, and the command that
  // finishes the file once the cause is mended.
  FileResult transform(BinaryFile& file, const std::string& path) {
    try {
      const std::int64_t length = file.length();
      if (isPastTheEnd(path, length)) return FileResult::Failed;
      transformFile(file, key_, parts_.stops, options_.from);
      if (!options_.quiet) tell(doneLine(options_, path, length));
      return FileResult::Done;
    } catch (const TransformFailure& failure) {
      closeAll();
      tell(path + ": " + std::string(plainWordsOf(failure)) + ": " +
           stoppedWords(options_, path, failure.reached(), failure.length()));
      return FileResult::Failed;
    } catch (const RunError& error) {
      closeAll();
      tell(path + ": " + std::string(plainWordsOf(error)));
      return FileResult::Failed;
    }
  }

  // The first error is the one told.
  void closeAll() {
    closeEveryFile(table_, [](const RunError&) {});
  }

  void tell(std::string_view text) { varko::tell(parts_.errors, text); }

  struct SeenFile {
    FileIdentity identity;
    std::string path;
  };

  const TransformOptions& options_;
  KeyNumber key_;
  TransformParts parts_;
  std::vector<SeenFile> seen_;
  FileTable table_;
};

}  // namespace

std::optional<ExitStatus> refuseOutput(const CommandLine& line, HostFiles& files,
                                       OutputStream& errors) {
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
    tell(errors, *options.output + ": File exists (-f replaces it)");
    return ExitStatus::Failure;
  }
  return std::nullopt;
}

ExitStatus transformFiles(const CommandLine& line, KeyNumber key, TransformParts parts) {
  const TransformOptions& options = line.transform;
  TransformRun run(options, key, parts);
  bool anyFailed = false;
  const std::span<const std::string> files = line.files;
  for (std::size_t i = 0; i < files.size(); ++i) {
    parts.starts.startFile(files[i], files.subspan(i + 1));
    const FileResult result =
        options.output ? run.intoOutput(files[i], *options.output) : run.inPlace(files[i]);
    anyFailed = anyFailed || result == FileResult::Failed;
  }
  return anyFailed ? ExitStatus::Failure : ExitStatus::Success;
}

}  // namespace varko
