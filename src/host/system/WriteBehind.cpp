#include "host/system/WriteBehind.h"

#include <fcntl.h>

namespace varko::host {
namespace {

// Large enough that the medium gets long writes, small enough that it starts early.
constexpr std::int64_t handOverSize = std::int64_t{8} << 20;

}  // namespace

void WriteBehind::written(int fd, std::int64_t offset, std::size_t count) {
  if (fd != fd_ || offset != end_) {
    fd_ = fd;
    handedFrom_ = offset;
    end_ = offset;
  }
  end_ += static_cast<std::int64_t>(count);
  if (end_ - handedFrom_ < handOverSize) return;
  // Only a start: a failure of the writing itself is met by the sync.
  sync_file_range(fd, handedFrom_, end_ - handedFrom_, SYNC_FILE_RANGE_WRITE);
  handedFrom_ = end_;
}

void WriteBehind::forget(int fd) {
  if (fd == fd_) fd_ = -1;
}

}  // namespace varko::host
