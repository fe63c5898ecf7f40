#include "app/GroupedSyncs.h"

#include <optional>

#include "app/BatchStopReport.h"
#include "app/Messages.h"
#include "files/BinaryFile.h"

namespace varko {
namespace {

// A group is synced once it holds this much. Each sync of a group costs what the sync of one file
// costs and more (on ext4 a journal commit and a flush of the disk's cache: about 12 ms for a
// thousand small files here), so a group holds many small files; a large file, which takes
// longer to write than to sync, ends its group. The count keeps the lines of a folder of tiny
// files coming.
constexpr std::int64_t groupBytes = std::int64_t{64} << 20;
constexpr std::size_t groupFiles = 10000;

std::string joined(const std::vector<std::string>& lines, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += lines[i];
  return text;
}

}  // namespace

GroupedSyncs::GroupedSyncs(const TransformOptions& options, StopRequests& stops, FileStarts& starts,
                           FileTable& table, OutputStream& errors)
    : options_(options), stops_(stops), starts_(starts), table_(table), errors_(errors) {}

void GroupedSyncs::expect(const std::string& path, bool last) {
  path_ = path;
  last_ = last;
}

void GroupedSyncs::tellWaiting() {
  if (!waiting_.empty()) write(settle().lines);
}

void GroupedSyncs::hold(std::string_view name, std::int64_t length) {
  length_ = length;
  done_ = 0;
  stops_.hold(name, length);
}

bool GroupedSyncs::stopHere(std::int64_t done) {
  done_ = done;
  return stops_.stopHere(done);
}

bool GroupedSyncs::requested() {
  return stops_.requested();
}

void GroupedSyncs::release() {
  const bool whole = done_ == length_;
  if (whole) {
    waiting_.push_back({path_, length_});
    waitingBytes_ += length_;
  }
  const bool stopping = !whole || stops_.requested();
  if (!stopping && !groupEnds()) {
    stops_.release();
    return;
  }
  const Settled settled = settle();
  if (!(stopping && whole)) {
    endHold(&StopRequests::release, joined(settled.lines, settled.lines.size()), settled);
    return;
  }
  // A request ends the run after this file: its own line comes from the run's end, which says
  // it failed when the sync did.
  const std::string untold = joined(settled.lines, settled.lines.size() - 1);
  endHold(settled.failed ? &StopRequests::abandon : &StopRequests::release, untold, settled);
}

void GroupedSyncs::abandon() {
  if (waiting_.empty() || !stops_.requested()) {
    stops_.abandon();
    return;
  }
  const Settled settled = settle();
  endHold(&StopRequests::abandon, joined(settled.lines, settled.lines.size()), settled);
}

bool GroupedSyncs::groupEnds() const {
  return last_ || waitingBytes_ >= groupBytes || waiting_.size() >= groupFiles;
}

GroupedSyncs::Settled GroupedSyncs::settle() {
  std::optional<RunError> failure;
  try {
    syncFileGroup(table_);
  } catch (const RunError& error) {
    failure = error;
  }
  Settled settled;
  settled.failed = failure.has_value();
  for (const Waiting& file : waiting_) {
    if (failure) {
      settled.lines.push_back(messageLine(file.path + ": " + std::string(plainWordsOf(*failure))));
    } else {
      settled.lines.push_back(
          options_.quiet ? std::string() : messageLine(doneLine(options_, file.path, file.length)));
    }
  }
  anyFailed_ = anyFailed_ || settled.failed;
  waiting_.clear();
  waitingBytes_ = 0;
  return settled;
}

void GroupedSyncs::endHold(void (StopRequests::*end)(), const std::string& untold,
                           const Settled& settled) {
  starts_.tellFirst(untold);
  (stops_.*end)();
  starts_.tellFirst("");
  write(settled.lines);
}

void GroupedSyncs::write(const std::vector<std::string>& lines) {
  const std::string text = joined(lines, lines.size());
  if (text.empty()) return;
  errors_.write(text);
  errors_.flush();
}

}  // namespace varko
