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

void GroupedSyncs::beforeFile() {
  if (holding_ && stops_.requested()) endHold(&StopRequests::release, settle(), true);
}

void GroupedSyncs::tellWaiting() {
  if (!waiting_.empty()) write(settle().lines);
}

void GroupedSyncs::finish() {
  if (holding_) {
    endHold(&StopRequests::release, settle(), true);
  } else {
    tellWaiting();
  }
}

void GroupedSyncs::hold(std::string_view name, std::int64_t length) {
  length_ = length;
  done_ = 0;
  holding_ = true;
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
    stops_.holdOn();
    return;
  }
  // A file stopped short is told by the run's end; a whole one with its group.
  endHold(&StopRequests::release, settle(), whole);
}

// The error is told by the transform's caller: the file's line at a stop is the run's end's.
void GroupedSyncs::abandon() {
  if (stops_.requested()) {
    endHold(&StopRequests::abandon, settle(), false);
  } else {
    stops_.holdOn();
  }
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

void GroupedSyncs::endHold(void (StopRequests::*end)(), const Settled& settled, bool currentToo) {
  starts_.tellFirst(joined(settled.lines, settled.lines.size()), currentToo);
  holding_ = false;
  (stops_.*end)();
  starts_.tellFirst("", false);
  write(settled.lines);
}

void GroupedSyncs::write(const std::vector<std::string>& lines) {
  const std::string text = joined(lines, lines.size());
  if (text.empty()) return;
  errors_.write(text);
  errors_.flush();
}

}  // namespace varko
