#include "app/TransformCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/FileProgress.h"
#include "app/KeySource.h"
#include "app/Messages.h"
#include "cipher/PasswordTransform.h"
#include "files/BinaryFile.h"
#include "files/FileCopy.h"
#include "files/FileTable.h"
#include "host/system/Locale.h"
#include "host/system/PosixFiles.h"

namespace varko {
namespace {

// The numbers of the files in the table: the one transformed, and the -o file.
constexpr int inputNumber = 1;
constexpr int outputNumber = 2;

enum class FileResult { Done, Failed, Stopped };

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The command that finishes a file stopped at `reached`: the same key, from there on.
std::string finishCommand(const TransformOptions& options, std::int64_t reached,
                          const std::string& path) {
  std::string command = "varko";
  if (options.keyNumber) command += " -k " + std::to_string(*options.keyNumber);
  if (options.passwordFile) command += " -p " + shellWord(*options.passwordFile);
  command += " --from " + std::to_string(reached);
  command += path.starts_with('-') ? " -- " : " ";
  return command + shellWord(path);
}

class TransformRun {
 public:
  TransformRun(const TransformOptions& options, KeyNumber key)
      : options_(options), key_(key), showProgress_(!options.quiet && ::isatty(STDERR_FILENO)) {}

  FileResult inPlace(const std::string& path) {
    if (!isNewRegularFile(path)) return FileResult::Failed;
    HostPathOpening opening =
        BinaryFile::openHostPath(table_, inputNumber, path, FileAccess::ReadWrite, false);
    if (!opening.file) return refused(path, *opening.refusal);
    const FileResult result = transform(*opening.file, path);
    if (result == FileResult::Stopped) {
      tell(path + ": stopped at byte " + std::to_string(reached_) + " of " +
           std::to_string(length_) +
           "; finish it with: " + finishCommand(options_, reached_, path));
    }
    return result;
  }

  FileResult intoOutput(const std::string& path, const std::string& output) {
    if (!isNewRegularFile(path)) return FileResult::Failed;
    if (options_.force && ::unlink(output.c_str()) != 0 && errno != ENOENT) {
      tell(output + ": " + plainWordsOfErrno(errno));
      return FileResult::Failed;
    }
    HostPathOpening input =
        BinaryFile::openHostPath(table_, inputNumber, path, FileAccess::ReadOnly, false);
    if (!input.file) return refused(path, *input.refusal);
    HostPathOpening result =
        BinaryFile::openHostPath(table_, outputNumber, output, FileAccess::ReadWrite, true);
    if (!result.file) {
      closeAll();
      return refused(output, *result.refusal);
    }
    const std::string name = path + " -> " + output;
    try {
      copyFile(*input.file, *result.file);
      input.file->close();
    } catch (const RunError& error) {
      return failed(name, error, &output);
    }
    const FileResult outcome = transform(*result.file, name, &output);
    if (outcome == FileResult::Stopped) {
      tell(output + ": stopped at byte " + std::to_string(reached_) + " of " +
           std::to_string(length_) + ", " + path +
           " is as it was: run the same command again with -f");
    }
    return outcome;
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

  FileResult transform(BinaryFile& file, const std::string& name,
                       const std::string* output = nullptr) {
    try {
      length_ = file.length();
      if (options_.from > length_) {
        file.close();
        tell(name + ": --from " + std::to_string(options_.from) + " is past its end (" +
             std::to_string(length_) + " bytes)");
        return FileResult::Failed;
      }
      {
        FileProgress progress(name, options_.from, length_, showProgress_);
        reached_ = transformFile(file, key_, options_.from, [&](std::int64_t done) {
          progress.update(done);
          return !stopRequested_();
        });
      }
    } catch (const RunError& error) {
      return failed(name, error, output);
    }
    if (reached_ < length_) return FileResult::Stopped;
    if (!options_.quiet) {
      const std::int64_t count = length_ - options_.from;
      tell(name + ": " + std::to_string(count) + (count == 1 ? " byte" : " bytes") +
           " transformed");
    }
    return FileResult::Done;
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
  std::vector<SeenFile> seen_;
  bool showProgress_;
  std::function<bool()> stopRequested_ = [] { return false; };
  host::PosixFiles hostFiles_;
  FileTable table_{hostFiles_};
  std::int64_t length_ = 0;
  std::int64_t reached_ = 0;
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
  const ObtainedKey key = obtainKey(options, host::localeCharacterSet());
  if (!key.key) return key.status;

  TransformRun run(options, *key.key);
  bool anyFailed = false;
  for (std::size_t i = 0; i < line.files.size(); ++i) {
    const std::string& path = line.files[i];
    const FileResult result =
        options.output ? run.intoOutput(path, *options.output) : run.inPlace(path);
    anyFailed = anyFailed || result == FileResult::Failed;
    if (result == FileResult::Stopped) {
      for (std::size_t j = i + 1; j < line.files.size(); ++j) tell(line.files[j] + ": not started");
      return static_cast<int>(ExitStatus::Failure);
    }
  }
  return static_cast<int>(anyFailed ? ExitStatus::Failure : ExitStatus::Success);
}

}  // namespace varko
