#include "app/TransformCommand.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "app/BatchStopReport.h"
#include "app/GroupedSyncs.h"
#include "app/Messages.h"
#include "cipher/KeyBytes.h"
#include "files/BinaryFile.h"
#include "files/FileCopy.h"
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
      : options_(options),
        keyBytes_(seededBy(key), KeyBytes::runLength),
        parts_(parts),
        table_(parts.files),
        groups_(options, parts.stops, parts.starts, table_, parts.errors) {}

  // `last`: no file comes after it.
  FileResult inPlace(const std::string& path, bool last) {
    if (!isNewRegularFile(path)) return FileResult::Failed;
    HostPathOpening opening =
        BinaryFile::openHostPath(table_, inputNumber, path, FileAccess::ReadWrite, false);
    if (!opening.file) return refused(path, *opening.refusal);
    groups_.expect(path, last);
    return transform(*opening.file, path, path);
  }

  // Before the next file: a request held since the last one ends the run here.
  void beforeFile() { groups_.beforeFile(); }

  // Syncs and tells the files whose group is not synced yet; whether any file of a group failed.
  bool finish() {
    groups_.finish();
    return groups_.anyFailed();
  }

  FileResult intoOutput(const std::string& path, const std::string& output) {
    if (!isNewRegularFile(path)) return FileResult::Failed;
    HostPathOpening input =
        BinaryFile::openHostPath(table_, inputNumber, path, FileAccess::ReadOnly, false);
    if (!input.file) return refused(path, *input.refusal);
    // The file it replaces goes only once there is something to replace it with.
    if (options_.force) {
      if (const HostAnswer<bool> removal = parts_.files.remove(output); !removal.ok()) {
        closeAll();
        tell(output + ": " + *removal.refusal);
        return FileResult::Failed;
      }
    }
    HostPathOpening result =
        BinaryFile::openHostPath(table_, outputNumber, output, FileAccess::ReadWrite, true);
    if (!result.file) {
      closeAll();
      return refused(output, *result.refusal);
    }
    const std::string name = shownName(options_, path);
    try {
      copyFile(*input.file, *result.file);
      input.file->close();
    } catch (const RunError& error) {
      return failed(name, error, &output);
    }
    return transform(*result.file, path, name, &output);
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
    // Looked up, not searched: a batch may name many thousands of files.
    const auto [earlier, isNew] =
        seen_.try_emplace({identity.value.device, identity.value.inode}, path);
    if (!isNew) {
      tell(path + ": the same file as " + earlier->second + ", left as that made it");
      return false;
    }
    return true;
  }

  FileResult refused(const std::string& path, FileCause cause) {
    tell(path + ": " + std::string(plainWordsOf(cause)));
    return FileResult::Failed;
  }

  // A failure after the open: the files are closed, and an -o file, which holds no whole
  // result, is removed.
  FileResult failed(const std::string& name, const RunError& error,
                    const std::string* output = nullptr) {
    closeAll();
    std::string text = name + ": " + std::string(plainWordsOf(error));
    if (output != nullptr && parts_.files.remove(*output).value) {
      text += " (" + *output + " removed)";
    }
    tell(text);
    return FileResult::Failed;
  }

  // `path` as the command line names it, `name` as the lines name it.
  FileResult transform(BinaryFile& file, const std::string& path, const std::string& name,
                       const std::string* output = nullptr) {
    try {
      const std::int64_t length = file.length();
      if (options_.from > length) {
        file.close();
        tell(name + ": --from " + std::to_string(options_.from) + " is past its end (" +
             std::to_string(length) + " bytes)");
        return FileResult::Failed;
      }
      if (output != nullptr) {
        transformFile(file, keyBytes_, parts_.stops, options_.from);
        if (!options_.quiet) tell(doneLine(options_, path, length));
        return FileResult::Done;
      }
      // Told done by its group, once synced.
      transformFile(file, keyBytes_, groups_, options_.from, Closing::SyncedLater);
      return FileResult::Done;
    } catch (const RunError& error) {
      return failed(name, error, output);
    }
  }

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

  const TransformOptions& options_;
  // Made once: they are the same for every file.
  const KeyBytes keyBytes_;
  TransformParts parts_;
  // The files done or left, by device and inode, with the path that named them first.
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> seen_;
  FileTable table_;
  GroupedSyncs groups_;
};

}  // namespace

std::optional<ExitStatus> refuseOutput(const CommandLine& line, HostFiles& files,
                                       OutputStream& errors) {
  const TransformOptions& options = line.transform;
  if (!options.output) return std::nullopt;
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
    run.beforeFile();
    parts.starts.startFile(files[i], files.subspan(i + 1));
    const FileResult result = options.output ? run.intoOutput(files[i], *options.output)
                                             : run.inPlace(files[i], i + 1 == files.size());
    anyFailed = anyFailed || result == FileResult::Failed;
  }
  anyFailed = run.finish() || anyFailed;
  return anyFailed ? ExitStatus::Failure : ExitStatus::Success;
}

}  // namespace varko
