#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "host/system/WindowMapper.h"
#include "seams/HostFiles.h"

namespace varko::host {

// The single-copy change of a file's bytes: the file mapped into memory a window of a few
// mebibytes at a time, each window changed where its bytes lie and unmapped once passed, so the
// memory taken stays the same whatever the file's size. The next window is mapped, and the
// passed one unmapped, while the current one is changed (WindowMapper).
//
// It is offered only where it is faster than a read and a write: for a regular file of at least a
// mebibyte, opened for reading and writing, on a file system that keeps its files in memory
// (tmpfs, ramfs). Measured on a tmpfs, a gibibyte took 0.19-0.22 s so against 0.26-0.34 s read
// and written by dd; below a mebibyte the mapping's own cost (about 8 us to map and unmap) is not
// repaid when the bytes are in the processor's cache, as a small file just written is. On a disk
// file system every page's first write through a mapping goes through the file system's own
// fault handling (ext4: 1.7-2.2 s for a gibibyte, 0.2-0.3 s prefaulted, against 0.13 s read and
// written), so there the blocks are read and written.
class MappedWindow {
 public:
  MappedWindow() = default;
  ~MappedWindow();
  MappedWindow(const MappedWindow&) = delete;
  MappedWindow& operator=(const MappedWindow&) = delete;

  // HostFiles::changeInPlace for the open file `fd`.
  std::optional<HostResult<std::size_t>> change(int fd, std::int64_t offset, std::size_t size,
                                                const InPlaceChange& change);
  // Unmaps the windows of `fd`, if it has any, so that a sync or a close finds every change in
  // the file.
  void release(int fd);

 private:
  // Makes the window from the page of `offset` on, holding at least `size` bytes, the current
  // one; false when the file is not one to map.
  bool enter(int fd, std::int64_t offset, std::size_t size);
  // The window's size from `start` on: a page more than the window size, so that the calls of a
  // pass a block at a time each fall within one window, and not past the file's end.
  std::size_t spanFrom(std::int64_t start) const;
  void leave();

  WindowMapper mapper_;
  int fd_ = -1;
  std::int64_t length_ = 0;  // the file's length when its first window was mapped
  std::int64_t start_ = 0;   // the file offset of the current window's first byte
  Window window_;
};

}  // namespace varko::host
