#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/CommandLine.h"
#include "app/FileProgress.h"
#include "app/FileStarts.h"
#include "host/system/StopReport.h"
#include "host/terminal/CharacterSet.h"

namespace varko {

// The command line's report of a transform that the stop requests are held for: meanwhile the
// file's progress; when a request ends the run, the command that finishes the stopped file, and
// the files not started.
class BatchStopReport final : public host::StopReport, public FileStarts {
 public:
  // The progress is shown on `errors` by `clock` when `showProgress`; names are quoted for `set`.
  BatchStopReport(const TransformOptions& options, bool showProgress, Clock& clock,
                  OutputStream& errors, host::CharacterSet set);

  void startFile(const std::string& path, std::span<const std::string> later) override;
  void tellFirst(const std::string& lines, bool currentToo) override;

  host::StopNotices notices() const override;
  void began(std::int64_t length) override;
  void reached(std::int64_t done) override;
  void ended() override;
  std::string stoppedLines(int signal, const host::StoppedTransform& transform) const override;
  std::string failedLines(int signal) const override;

 private:
  // The current file's line at a stop: done, or stopped and how to finish it.
  std::string stoppedLine(const host::StoppedTransform& transform) const;
  // The lines that go before the end of the run: the earlier files' still untold, the current
  // file's, then the later files'.
  std::string linesAtTheEnd(std::string currentFile) const;

  const TransformOptions& options_;
  bool showProgress_;
  Clock& clock_;
  OutputStream& errors_;
  host::CharacterSet set_;
  std::string path_;
  std::span<const std::string> later_;
  std::string earlier_;
  bool currentTold_ = false;
  std::optional<FileProgress> progress_;
};

// How the lines name the file, quoted for `set`: its path, or "path -> output" for -o.
std::string shownName(const TransformOptions& options, const std::string& path,
                      host::CharacterSet set);
// The line of a file whose transform is done.
std::string doneLine(const TransformOptions& options, const std::string& path, std::int64_t length,
                     host::CharacterSet set);
// What a file stopped at `done` of its `length` bytes is told: in place, the command that
// finishes it; with -o, that the output was not made.
std::string stoppedWords(const TransformOptions& options, const std::string& path,
                         std::int64_t done, std::int64_t length, host::CharacterSet set);
// What follows the cause of an -o that failed: that nothing was written to the output (standard
// output has what it was given); nothing without -o.
std::string unfinishedOutputWords(const TransformOptions& options, host::CharacterSet set);

}  // namespace varko
