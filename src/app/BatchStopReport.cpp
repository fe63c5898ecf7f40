/*
 * Builds the lines that tell how a file's transform ended, and shows its progress meanwhile.
 * startFile and tellFirst set what later calls report: the current path, the files after it and
 * the lines still untold. began, reached and ended then bracket one file's progress, while
 * stoppedLines and failedLines put the earlier, current and later files into one text. The free
 * functions word single files from the options alone and keep no state.
 */
#include "app/BatchStopReport.h"

#include "app/Messages.h"
#include "host/terminal/ControlSequences.h"

namespace varko {
namespace {

std::string line(const std::string& text) {
  return messageLine(text);
}

}  // namespace

std::string shownName(const TransformOptions& options, const std::string& path,
                      host::CharacterSet set) {
  const std::string name = quotedName(path, set);
  return options.output ? name + " -> " + quotedName(*options.output, set) : name;
}

std::string doneLine(const TransformOptions& options, const std::string& path, std::int64_t length,
                     host::CharacterSet set) {
  if (options.repair) return shownName(options, path, set) + ": repaired";
  // Only the bytes from options.from on count: a length of 100 with from at 40 gives "60 bytes
  // transformed".
  const std::int64_t count = length - options.from;
  return shownName(options, path, set) + ": " + std::to_string(count) +
         (count == 1 ? " byte" : " bytes") + " transformed";
}

std::string stoppedWords(const TransformOptions& options, const std::string& path,
                         std::int64_t done, std::int64_t length, host::CharacterSet set) {
  const std::string where =
      "stopped at byte " + std::to_string(done) + " of " + std::to_string(length);
  // With an output, the file at `path` gets no finishing command; for "-" the added words are
  // empty and only the position is told.
  if (options.output) return where + unfinishedOutputWords(options, set);
  return where + "; finish it with: " + finishingCommand(options, done, path, set);
}

std::string unfinishedOutputWords(const TransformOptions& options, host::CharacterSet set) {
  if (!options.output || *options.output == "-") return {};
  return "; nothing written to " + quotedName(*options.output, set);
}

// Options, clock and error stream are kept as references, so they must outlive the report.
BatchStopReport::BatchStopReport(const TransformOptions& options, bool showProgress, Clock& clock,
                                 OutputStream& errors, host::CharacterSet set)
    : options_(options), showProgress_(showProgress), clock_(clock), errors_(errors), set_(set) {}

void BatchStopReport::startFile(const std::string& path, std::span<const std::string> later) {
  path_ = path;
  // A span copies no strings: the caller's list must stay alive and unchanged for as long as the
  // stop lines may be asked for.
  later_ = later;
}

// Replaces the earlier lines rather than adding to them; startFile leaves both values as they are,
// so they hold until the next call here.
void BatchStopReport::tellFirst(const std::string& lines, bool currentToo) {
  earlier_ = lines;
  currentTold_ = currentToo;
}

// A progress line may stand on the terminal: the notice takes its place, and the progress goes
// on below it.
host::StopNotices BatchStopReport::notices() const {
  // With no progress shown there is no line to replace, and the notices carry no control sequence.
  const std::string start =
      showProgress_ ? std::string(host::sequence::startOfClearedLine) : std::string();
  return {start + line("stopping once this file is whole (interrupt again to stop at the end of "
                       "this block)"),
          start + line("stopping at the end of this block")};
}

void BatchStopReport::began(std::int64_t length) {
  // Uses the path from startFile, which must therefore come first. Any progress left from before
  // is destroyed by the emplace.
  progress_.emplace(shownName(options_, path_, set_), options_.from, length, showProgress_, clock_,
                    errors_);
}

void BatchStopReport::reached(std::int64_t done) {
  // Valid only between began and ended, since the optional is dereferenced unchecked.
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
  // A stop can arrive when the last byte is already done, as with 4096 of 4096: the file is then
  // reported as done, or not at all when quiet, instead of with a command that has nothing left to
  // finish.
  if (transform.done == transform.length) {
    return options_.quiet ? std::string() : line(doneLine(options_, path_, transform.length, set_));
  }
  return line(shownName(options_, path_, set_) + ": " +
              stoppedWords(options_, path_, transform.done, transform.length, set_));
}

// Where the error left the file is not known here; the error's own report is lost, as it would
// have been without the hold.
std::string BatchStopReport::failedLines(int) const {
  return linesAtTheEnd(
      line(shownName(options_, path_, set_) + ": failed" + unfinishedOutputWords(options_, set_)));
}

std::string BatchStopReport::linesAtTheEnd(std::string currentFile) const {
  // The later files are listed even when the current file's text is empty, and are named by their
  // path alone, without the output.
  for (const std::string& path : later_) {
    currentFile += line(quotedName(path, set_) + ": not started");
  }
  return earlier_ + currentFile;
}

}  // namespace varko
