#include "app/TransformCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/BatchStopReport.h"
#include "app/KeySource.h"
#include "app/Messages.h"
#include "cipher/PasswordTransform.h"
#include "files/BinaryFile.h"
#include "files/FileCopy.h"
#include "files/FileTable.h"
#include "host/system/CoreDumps.h"
#include "host/system/Locale.h"
#include "host/system/PosixFiles.h"
#include "host/system/SignalStops.h"

namespace varko {
namespace {

// The numbers of the files in the table: the one transformed, and the -o file.
constexpr int inputNumber = 1;
constexpr int outputNumber = 2;

enum class FileResult { Done, Failed };

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class TransformRun {
 public:
  TransformRun(const TransformOptions& options, KeyNumber key, StopRequests& stops)
      : options_(options), key_(key), stops_(stops) {}

  FileResult inPlace(const std::string& path) {
    if (!isNewRegularFile(path)) return FileResult::Failed;
    HostPathOpening opening =
        BinaryFile::openHostPath(table_, inputNumber, path, FileAccess::ReadWrite, false);
    if (!opening.file) return refused(path, *opening.refusal);
    return transform(*opening.file, path, path);
  }

  FileResult intoOutput(const std::string& path, const std::string& output) {
    if (!isNewRegularFile(path)) return FileResult::Failed;
    HostPathOpening input =
        BinaryFile::openHostPath(table_, inputNumber, path, FileAccess::ReadOnly, false);
    if (!input.file) return refused(path, *input.refusal);
    // The file it replaces goes only once there is something to replace it with.
    if (options_.force && ::unlink(output.c_str()) != 0 && errno != ENOENT) {
      closeAll();
      tell(output + ": " + plainWordsOfErrno(errno));
      return FileResult::Failed;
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
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
      tell(path + ": " + plainWordsOfErrno(errno));
      return false;
    }
    if (S_ISDIR(status.st_mode)) {
      tell(path + ": Is a directory");
      return false;
    }
    if (!S_ISREG(status.st_mode)) {
      tell(path + ": Not a regular file");
      return false;
    }
    const auto earlier = std::find_if(seen_.begin(), seen_.end(), [&status](const SeenFile& s) {
      return s.device == status.st_dev && s.inode == status.st_ino;
    });
    if (earlier != seen_.end()) {
      tell(path + ": the same file as " + earlier->path + ", left as that made it");
      return false;
    }
    seen_.push_back({status.st_dev, status.st_ino, path});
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
    if (output != nullptr && ::unlink(output->c_str()) == 0) text += " (" + *output + " removed)";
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
      transformFile(file, key_, stops_, options_.from);
      if (!options_.quiet) tell(doneLine(options_, path, length));
      return FileResult::Done;
    } catch (const RunError& error) {
      return failed(name, error, output);
    }
  }

  void closeAll() {
    for (;;) {
      try {
        closeAllFiles(table_);
        return;
      } catch (const RunError&) {
        // The first error is the one told; a refused close has taken its file out already.
      }
    }
  }

  struct SeenFile {
    dev_t device;
    ino_t inode;
    std::string path;
  };

  const TransformOptions& options_;
  KeyNumber key_;
  StopRequests& stops_;
  std::vector<SeenFile> seen_;
  host::PosixFiles hostFiles_;
  FileTable table_{hostFiles_};
};

// Checks of -o that need no key: they come before the password is asked.
std::optional<int> refuseOutput(const CommandLine& line) {
  const TransformOptions& options = line.transform;
  struct stat output {};
  if (!options.output || ::stat(options.output->c_str(), &output) != 0) return std::nullopt;
  struct stat input {};
  if (::stat(line.files.front().c_str(), &input) == 0 && sameFile(input, output)) {
    tell("-o names FILE itself; without -o, FILE is transformed in place");
    return 2;
  }
  if (!options.force) {
    tell(*options.output + ": File exists (-f replaces it)");
    return 1;
  }
  return std::nullopt;
}

}  // namespace

int runTransformCommand(const CommandLine& line) {
  if (const auto status = refuseOutput(line)) return *status;
  const TransformOptions& options = line.transform;
  // The memory is to hold the password: nothing of it in a core file.
  host::forbidCoreDumps();
  BatchStopReport report(options, !options.quiet && ::isatty(STDERR_FILENO));
  host::SignalStops stops(report);
  const ObtainedKey key = obtainKey(options, host::localeCharacterSet());
  if (!key.key) return key.status;

  TransformRun run(options, *key.key, stops);
  bool anyFailed = false;
  const std::span<const std::string> files = line.files;
  for (std::size_t i = 0; i < files.size(); ++i) {
    report.startFile(files[i], files.subspan(i + 1));
    const FileResult result =
        options.output ? run.intoOutput(files[i], *options.output) : run.inPlace(files[i]);
    anyFailed = anyFailed || result == FileResult::Failed;
  }
  return static_cast<int>(anyFailed ? ExitStatus::Failure : ExitStatus::Success);
}

}  // namespace varko
