#include "app/BatchStops.h"

#include "app/Messages.h"
#include "host/system/SignalRestore.h"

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

BatchStops::BatchStops(const TransformOptions& options, bool showProgress, Clock& clock,
                       OutputStream& errors)
    : options_(options), showProgress_(showProgress), clock_(clock), errors_(errors) {
  host::armSignals();
}

BatchStops::~BatchStops() {
  host::disarmSignals();
}

void BatchStops::startFile(const std::string& path, std::span<const std::string> later) {
  path_ = path;
  later_ = later;
}

void BatchStops::hold(std::string_view, std::int64_t length) {
  length_ = length;
  done_ = options_.from;
  progress_.emplace(shownName(options_, path_), options_.from, length, showProgress_, clock_,
                    errors_);
  host::holdStopRequests();
}

bool BatchStops::stopHere(std::int64_t done) {
  done_ = done;
  progress_->update(done);
  return host::stopRequestsHeld() > 1;
}

void BatchStops::release() {
  progress_.reset();
  const int signal = host::releaseStopRequests();
  if (signal == 0) return;
  std::string current;
  if (done_ == length_) {
    if (!options_.quiet) current = line(doneLine(options_, path_, length_));
  } else if (options_.output) {
    // The output holds no whole result; the input was only read.
    current = line(*options_.output + ": stopped at byte " + std::to_string(done_) + " of " +
                   std::to_string(length_) + ", " + path_ +
                   " is as it was: run the same command again with -f");
  } else {
    current = line(path_ + ": stopped at byte " + std::to_string(done_) + " of " +
                   std::to_string(length_) +
                   "; finish it with: " + finishingCommand(options_, done_, path_));
  }
  host::endBySignal(signal, linesAtTheEnd(current));
}

// Where the error left the file is not known here; the error's own report is lost, as it would
// have been without the hold.
void BatchStops::abandon() {
  progress_.reset();
  const int signal = host::releaseStopRequests();
  if (signal == 0) return;
  host::endBySignal(signal, linesAtTheEnd(line(shownName(options_, path_) + ": failed")));
}

std::string BatchStops::linesAtTheEnd(std::string currentFile) const {
  for (const std::string& path : later_) currentFile += line(path + ": not started");
  return currentFile;
}

}  // namespace varko
