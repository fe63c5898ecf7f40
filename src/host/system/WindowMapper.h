#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace varko::host {

// A window of a file mapped into memory for reading and writing; no address when the mapping
// was refused.
struct Window {
  std::uint8_t* address = nullptr;
  std::size_t size = 0;
};

// Maps `size` bytes of the file `fd` from `start` (a page boundary) shared, its pages prefaulted.
Window mapWindow(int fd, std::int64_t start, std::size_t size);

// Maps a file's next window ahead of its use and unmaps the passed ones behind it, on a thread of
// its own: the kernel's work on the page tables, about two thirds of a pass through a mapping,
// goes on while the bytes of the current window are changed. The thread takes no signals and
// touches no byte of the file, so the bytes still change front to back, on the calling thread
// alone. Without a thread (none could be started) the same work is done on the spot.
class WindowMapper {
 public:
  WindowMapper() = default;
  // Unmaps every window it still holds and stops the thread.
  ~WindowMapper();
  WindowMapper(const WindowMapper&) = delete;
  WindowMapper& operator=(const WindowMapper&) = delete;

  // Begins to map the window of `fd` from `start`, `size` bytes, in place of any asked before.
  void mapAhead(int fd, std::int64_t start, std::size_t size);
  // The window asked for last, once mapped, if it is `fd`'s from `start` and holds `size` bytes
  // at least; else std::nullopt, and a window mapped for another place is unmapped.
  std::optional<Window> takeAhead(int fd, std::int64_t start, std::size_t size);
  void unmapBehind(Window window);
  // Unmaps every window it holds and stops the thread, which a later call starts again.
  void stop();

 private:
  struct Place {
    int fd;
    std::int64_t start;
    std::size_t size;
  };

  void run();
  // With the lock held: the window mapped ahead, once it is there, taken out.
  std::optional<Window> waitForAhead(std::unique_lock<std::mutex>& lock);
  bool startThread();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<Place> wanted_;      // to be mapped by the thread
  std::optional<Place> aheadPlace_;  // what `ahead_` is, or will be once the thread has mapped it
  std::optional<Window> ahead_;
  std::vector<Window> behind_;  // to be unmapped by the thread
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace varko::host
