#include "host/system/MappedWindow.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "host/system/BusErrorGuard.h"

namespace varko::host {
namespace {

// The file systems whose files are memory: a mapping reaches their pages with no fault handling
// of the file system's own, and nothing is written back.
constexpr auto memoryFileSystems = std::to_array<long>({TMPFS_MAGIC, RAMFS_MAGIC});

constexpr std::int64_t smallestMapped = std::int64_t{1} << 20;
// Small enough that a window's pages are still in the processor's cache when they are changed,
// and that the resident memory stays low.
constexpr std::int64_t windowSize = std::int64_t{2} << 20;

std::int64_t pageSize() {
  static const auto size = static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// The file's length when the mapping wins for it.
std::optional<std::int64_t> mappedLength(int fd) {
  struct stat status {};
  struct statfs fileSystem {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < smallestMapped ||
      fstatfs(fd, &fileSystem) != 0 ||
      std::find(memoryFileSystems.begin(), memoryFileSystems.end(),
                static_cast<long>(fileSystem.f_type)) == memoryFileSystems.end()) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(status.st_size);
}

// Why a page of the file could not be had: past its end now, no room for it (a hole of a sparse
// file on a full file system), or the medium failed to give it.
FileCause causeOfFault(int fd, std::int64_t faultOffset) {
  struct stat status {};
  struct statfs fileSystem {};
  if (fstat(fd, &status) == 0 && status.st_size <= faultOffset) return FileCause::Other;
  if (fstatfs(fd, &fileSystem) == 0 && fileSystem.f_bavail == 0) return FileCause::MediumFull;
  return FileCause::HardwareFailure;
}

// A write sets the file's modification time; changes through a mapping do not on every file
// system (tmpfs), so each window sets it, as the first write into it would have.
void markModified(int fd) {
  const timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
  futimens(fd, times);
}

}  // namespace

MappedWindow::~MappedWindow() {
  release(fd_);
}

std::optional<HostResult<std::size_t>> MappedWindow::change(int fd, std::int64_t offset,
                                                            std::size_t size,
                                                            const InPlaceChange& change) {
  const std::int64_t end = offset + static_cast<std::int64_t>(size);
  const std::int64_t windowEnd = start_ + static_cast<std::int64_t>(window_.size);
  if (fd != fd_ || window_.address == nullptr || offset < start_ || end > windowEnd) {
    if (!enter(fd, offset, size)) return std::nullopt;
  }
  const GuardedChange changed =
      changeGuarded({window_.address + (offset - start_), size}, offset, change);
  if (changed.faulted) {
    // Nothing more of this file is changed through the mapping.
    release(fd);
    const std::int64_t faultOffset = offset + static_cast<std::int64_t>(changed.done);
    return HostResult<std::size_t>{changed.done, causeOfFault(fd, faultOffset)};
  }
  if (end == start_ + static_cast<std::int64_t>(window_.size)) leave();
  return HostResult<std::size_t>{size, std::nullopt};
}

void MappedWindow::release(int fd) {
  if (fd != fd_ || fd < 0) return;
  leave();
  mapper_.stop();
  fd_ = -1;
}

bool MappedWindow::enter(int fd, std::int64_t offset, std::size_t size) {
  leave();
  if (fd != fd_) {
    release(fd_);
    const std::optional<std::int64_t> length = mappedLength(fd);
    if (!length) return false;
    fd_ = fd;
    length_ = *length;
  }
  const std::int64_t start = offset - offset % pageSize();
  // Past the end of a file shortened meanwhile the pages are the guard's to meet.
  const auto needed = static_cast<std::size_t>(offset - start) + size;
  const std::size_t span = std::max(needed, spanFrom(start));
  std::optional<Window> window = mapper_.takeAhead(fd, start, needed);
  if (!window || window->address == nullptr) window = mapWindow(fd, start, span);
  if (window->address == nullptr) return false;
  markModified(fd);
  start_ = start;
  window_ = *window;
  const std::int64_t next = start + windowSize;
  if (next < length_) mapper_.mapAhead(fd, next, spanFrom(next));
  return true;
}

std::size_t MappedWindow::spanFrom(std::int64_t start) const {
  return static_cast<std::size_t>(
      std::max<std::int64_t>(0, std::min(windowSize + pageSize(), length_ - start)));
}

void MappedWindow::leave() {
  if (window_.address != nullptr) mapper_.unmapBehind(window_);
  window_ = {};
  start_ = 0;
}

}  // namespace varko::host
