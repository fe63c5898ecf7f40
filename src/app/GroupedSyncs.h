#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FileStarts.h"
#include "files/FileTable.h"
#include "host/terminal/CharacterSet.h"
#include "seams/OutputStream.h"
#include "seams/StopRequests.h"

namespace varko {

// The files of a batch transformed in place, synced a group at a time: each file is closed with
// its sync left to the group (Closing::SyncedLater), and a group is synced once it holds enough,
// at the batch's last file, when a request to stop has come, or before a line about another file
// is told; only then is each of its files told done, or told failed when the sync failed (it
// may have hit any of them).
//
// It stands between the transform and the run's stop requests, and keeps them held from file to
// file while a group waits, so that no request ends the run with files transformed and untold:
// a request that comes meanwhile ends the run at the end of the file it meets (or before the
// next file), once the group is synced and its files told first.
class GroupedSyncs final : public StopRequests {
 public:
  GroupedSyncs(const TransformOptions& options, StopRequests& stops, FileStarts& starts,
               FileTable& table, OutputStream& errors, host::CharacterSet set);

  // The file transformed next: its path as the command line names it, and whether it is the
  // batch's last.
  void expect(const std::string& path, bool last);
  // Before the next file is started: a request held since the last file ends the run here.
  void beforeFile();
  // Syncs and tells the files waiting, before another line.
  void tellWaiting();
  // At the end of the batch: the files waiting synced and told, the hold ended.
  void finish();
  // Whether a file was told failed.
  bool anyFailed() const { return anyFailed_; }

  void hold(std::string_view name, std::int64_t length) override;
  bool stopHere(std::int64_t done) override;
  bool requested() override;
  void release() override;
  void abandon() override;
  void failedAt(std::int64_t reached) override;

 private:
  struct Waiting {
    std::string path;
    std::int64_t length;
  };
  // Whether the group is synced at the file that has just ended: the batch's last, or enough.
  bool groupEnds() const;
  // Syncs the group: the lines of the files that were waiting, done (none in a quiet run) or
  // failed.
  std::string settle();
  // Hands `lines` to the run's end (`currentToo`: the current file's among them), then `end`s
  // the hold; if the run goes on, tells them itself.
  void endHold(void (StopRequests::*end)(), const std::string& lines, bool currentToo);
  void write(const std::string& lines);

  const TransformOptions& options_;
  StopRequests& stops_;
  FileStarts& starts_;
  FileTable& table_;
  OutputStream& errors_;
  host::CharacterSet set_;  // the names are quoted for it
  std::string path_;
  bool last_ = false;
  std::int64_t length_ = 0;
  std::int64_t done_ = 0;
  std::vector<Waiting> waiting_;
  std::int64_t waitingBytes_ = 0;
  bool holding_ = false;
  bool anyFailed_ = false;
};

}  // namespace varko
