#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/CommandLine.h"
#include "app/FileProgress.h"
#include "app/FileStops.h"

namespace varko {

// The host's requests to stop (its signals) as a command-line run meets them, armed for the
// object's life (one per process). A request during a transform is held until the file is whole;
// a second one stops the file at the next block boundary. Either way the request then ends the
// run, once standard error has said how to go on: the command that finishes the stopped file,
// and the files not started. Meanwhile it shows the file's progress.
class BatchStops final : public FileStops {
 public:
  // The progress is shown on `errors` by `clock` when `showProgress`.
  BatchStops(const TransformOptions& options, bool showProgress, Clock& clock,
             OutputStream& errors);
  ~BatchStops() override;
  BatchStops(const BatchStops&) = delete;
  BatchStops& operator=(const BatchStops&) = delete;

  void startFile(const std::string& path, std::span<const std::string> later) override;

  void hold(std::string_view name, std::int64_t length) override;
  bool stopHere(std::int64_t done) override;
  void release() override;
  void abandon() override;

 private:
  // The lines that go before the end of the run: the current file's, then the later files'.
  std::string linesAtTheEnd(std::string currentFile) const;

  const TransformOptions& options_;
  bool showProgress_;
  Clock& clock_;
  OutputStream& errors_;
  std::string path_;
  std::span<const std::string> later_;
  std::int64_t length_ = 0;
  std::int64_t done_ = 0;
  std::optional<FileProgress> progress_;
};

// How the lines name the file: its path, or "path -> output" for -o.
std::string shownName(const TransformOptions& options, const std::string& path);
// The line of a file whose transform is done.
std::string doneLine(const TransformOptions& options, const std::string& path, std::int64_t length);

}  // namespace varko
