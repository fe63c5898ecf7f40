#include "host/system/SyncGroup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/system/Interrupted.h"

namespace varko::host {

SyncGroup::~SyncGroup() {
  clear();
}

int SyncGroup::add(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return errno;
  // The writing out is left to the sync as well: begun file by file, the small writes of small
  // files each cost the disk a request of its own (5000 files: 0.45 s against 0.27 s).
  const auto same =
      std::find_if(fileSystems_.begin(), fileSystems_.end(),
                   [&status](const FileSystem& f) { return f.device == status.st_dev; });
  if (same != fileSystems_.end()) {
    ++same->files;
    return 0;
  }
  const int anchor = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (anchor < 0) return errno;
  fileSystems_.push_back({status.st_dev, anchor, 1});
  return 0;
}

int SyncGroup::sync() {
  int failure = 0;
  for (const FileSystem& fileSystem : fileSystems_) {
    const int synced = retryingInterrupts([&] {
      return fileSystem.files == 1 ? fdatasync(fileSystem.anchor) : syncfs(fileSystem.anchor);
    });
    if (synced != 0 && failure == 0) failure = errno;
  }
  clear();
  return failure;
}

void SyncGroup::clear() {
  for (const FileSystem& fileSystem : fileSystems_) ::close(fileSystem.anchor);
  fileSystems_.clear();
}

}  // namespace varko::host
