#pragma once

#include <sys/types.h>

#include <vector>

namespace varko::host {

// Files whose syncs are left to one sync of their file system: sync() writes all of them out and
// waits with a single syncfs per file system (or the file's own fdatasync, for a group of one). On
// ext4, 5000 small files synced one by one took 1.3 s, written and synced with one syncfs 0.14 s.
// The first file of each file system is kept open until the sync: syncfs reports the failures that
// came on its file system since that open, which is before any of the group's writing.
class SyncGroup {
 public:
  SyncGroup() = default;
  ~SyncGroup();
  SyncGroup(const SyncGroup&) = delete;
  SyncGroup& operator=(const SyncGroup&) = delete;

  // The errno of a failure, 0 when `fd` has joined.
  int add(int fd);
  // The errno of the first sync that failed, 0 when every file of the group is on its medium.
  // The group is empty afterwards.
  int sync();

 private:
  struct FileSystem {
    dev_t device;
    int anchor;  // a descriptor of its first file
    int files;
  };

  void clear();

  std::vector<FileSystem> fileSystems_;
};

}  // namespace varko::host
