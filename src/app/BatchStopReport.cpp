#include "app/BatchStopReport.h"

#include "app/Messages.h"

namespace varko {
namespace {

std::string line(const std::string& text) {
  return messageLine(text);
}

}  // namespace

std::string shownName(const TransformOptions& options, const std::string& path) {
  return options.output ? path + " -> " + *options.output : path;
}

std::string doneLine(const TransformOptions& options, const std::string& path,
                     std::int64_t length) {
  const std::int64_t count = length - options.from;
  return shownName(options, path) + ": " + std::to_string(count) +
         (count == 1 ? " byte" : " bytes") + " transformed";
}

std::string stoppedWords(const TransformOptions& options, const std::string& path,
                         std::int64_t done, std::int64_t length) {
  const std::string where =
      "stopped at byte " + std::to_string(done) + " of " + std::to_string(length);
  if (options.output) return where + unfinishedOutputWords(options);
  return where + "; finish it with: " + finishingCommand(options, done, path);
}

std::string unfinishedOutputWords(const TransformOptions& options) {
  if (!options.output || *options.output == "-") return {};
  return "; nothing written to " + *options.output;
}

BatchStopReport::BatchStopReport(const TransformOptions& options, bool showProgress, Clock& clock,
                                 OutputStream& errors)
    : options_(options), showProgress_(showProgress), clock_(clock), errors_(errors) {}

void BatchStopReport::startFile(const std::string& path, std::span<const std::string> later) {
  path_ = path;
  later_ = later;
}

void BatchStopReport::tellFirst(const std::string& lines, bool currentToo) {
  earlier_ = lines;
  currentTold_ = currentToo;
}

void BatchStopReport::began(std::int64_t length) {
  progress_.emplace(shownName(options_, path_), options_.from, length, showProgress_, clock_,
                    errors_);
}

void BatchStopReport::reached(std::int64_t done) {
  progress_->update(done);
}

void BatchStopReport::ended() {
  progress_.reset();
}

std::string BatchStopReport::stoppedLines(int, const host::StoppedTransform& transform) const {
  // A current file told with the lines that go first is not told again.
  return linesAtTheEnd(currentTold_ ? std::string() : stoppedLine(transform));
}

std::string BatchStopReport::stoppedLine(const host::StoppedTransform& transform) const {
  if (transform.done == transform.length) {
    return options_.quiet ? std::string() : line(doneLine(options_, path_, transform.length));
  }
  return line(shownName(options_, path_) + ": " +
              stoppedWords(options_, path_, transform.done, transform.length));
}

// Where the error left the file is not known here; the error's own report is lost, as it would
// have been without the hold.
std::string BatchStopReport::failedLines(int) const {
  return linesAtTheEnd(
      line(shownName(options_, path_) + ": failed" + unfinishedOutputWords(options_)));
}

std::string BatchStopReport::linesAtTheEnd(std::string currentFile) const {
  for (const std::string& path : later_) currentFile += line(path + ": not started");
  return earlier_ + currentFile;
}

}  // namespace varko
