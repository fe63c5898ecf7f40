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

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

}  // namespace

GroupedSyncs::GroupedSyncs(const TransformOptions& options, StopRequests& stops, FileStarts& starts,
                           FileTable& table, OutputStream& errors, host::CharacterSet set)
    : options_(options),
      stops_(stops),
      starts_(starts),
      table_(table),
      errors_(errors),
      set_(set) {}

void GroupedSyncs::expect(const std::string& path, bool last) {
  path_ = path;
  last_ = last;
}

void GroupedSyncs::beforeFile() {
  if (holding_ && stops_.requested()) endHold(&StopRequests::release, settle(), true);
}

void GroupedSyncs::tellWaiting() {
  if (!waiting_.empty()) write(settle());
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

// A file that failed is told by the transform's caller, or, when a request ends the run here, by
// the run's end.
void GroupedSyncs::abandon() {
  if (stops_.requested()) {
    endHold(&StopRequests::abandon, settle(), false);
  } else {
    stops_.holdOn();
  }
}

void GroupedSyncs::failedAt(std::int64_t reached) {
  stops_.failedAt(reached);
}

bool GroupedSyncs::groupEnds() const {
  return last_ || waitingBytes_ >= groupBytes || waiting_.size() >= groupFiles;
}

std::string GroupedSyncs::settle() {
  std::optional<RunError> failure;
  try {
    syncFileGroup(table_);
  } catch (const RunError& error) {
    failure = error;
  }
  std::vector<std::string> lines;
  for (const Waiting& file : waiting_) {
    if (failure) {
      lines.push_back(
          messageLine(quotedName(file.path, set_) + ": " + std::string(plainWordsOf(*failure))));
    } else if (!options_.quiet) {
      lines.push_back(messageLine(doneLine(options_, file.path, file.length, set_)));
    }
  }
  anyFailed_ = anyFailed_ || failure.has_value();
  waiting_.clear();
  waitingBytes_ = 0;
  return joined(lines);
}

void GroupedSyncs::endHold(void (StopRequests::*end)(), const std::string& lines, bool currentToo) {
  starts_.tellFirst(lines, currentToo);
  holding_ = false;
  (stops_.*end)();
  starts_.tellFirst("", false);
  write(lines);
}

void GroupedSyncs::write(const std::string& lines) {
  if (lines.empty()) return;
  errors_.write(lines);
  errors_.flush();
}

}  // namespace varko
