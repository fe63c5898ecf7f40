#include "host/system/WindowMapper.h"

#include <signal.h>
#include <sys/mman.h>

#include <system_error>

namespace varko::host {

Window mapWindow(int fd, std::int64_t start, std::size_t size) {
  // Prefaulted in one go, which costs far less than a fault per page.
  void* address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, start);
  if (address == MAP_FAILED) return {};
  return {static_cast<std::uint8_t*>(address), size};
}

namespace {

void unmapWindow(const Window& window) {
  if (window.address != nullptr) munmap(window.address, window.size);
}

}  // namespace

WindowMapper::~WindowMapper() {
  stop();
}

void WindowMapper::mapAhead(int fd, std::int64_t start, std::size_t size) {
  std::unique_lock lock(mutex_);
  if (aheadPlace_) {
    if (const std::optional<Window> stale = waitForAhead(lock)) behind_.push_back(*stale);
  }
  if (!thread_.joinable()) {
    lock.unlock();
    if (!startThread()) return;
    lock.lock();
  }
  wanted_ = Place{fd, start, size};
  aheadPlace_ = wanted_;
  changed_.notify_all();
}

std::optional<Window> WindowMapper::takeAhead(int fd, std::int64_t start, std::size_t size) {
  std::unique_lock lock(mutex_);
  if (!aheadPlace_) return std::nullopt;
  const Place place = *aheadPlace_;
  const std::optional<Window> window = waitForAhead(lock);
  if (place.fd == fd && place.start == start && place.size >= size) return window;
  if (window) behind_.push_back(*window);
  changed_.notify_all();
  return std::nullopt;
}

void WindowMapper::unmapBehind(Window window) {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) {
    lock.unlock();
    unmapWindow(window);
    return;
  }
  behind_.push_back(window);
  changed_.notify_all();
}

void WindowMapper::stop() {
  std::unique_lock lock(mutex_);
  if (aheadPlace_) {
    if (const std::optional<Window> left = waitForAhead(lock)) behind_.push_back(*left);
  }
  stopping_ = true;
  changed_.notify_all();
  lock.unlock();
  if (thread_.joinable()) thread_.join();
  lock.lock();
  // What a thread that is gone has left, or what there was no thread for.
  for (const Window& window : behind_) unmapWindow(window);
  behind_.clear();
  stopping_ = false;
}

std::optional<Window> WindowMapper::waitForAhead(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return ahead_.has_value(); });
  const Window window = *ahead_;
  ahead_.reset();
  aheadPlace_.reset();
  return window;
}

bool WindowMapper::startThread() {
  // Signals go to the thread that runs the program: the new thread starts with all of them
  // blocked, as they are here for the moment of its start.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  bool started = true;
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    started = false;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

void WindowMapper::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || wanted_ || !behind_.empty(); });
    // The window ahead first: the changing may be waiting for it.
    if (wanted_) {
      const Place place = *wanted_;
      wanted_.reset();
      lock.unlock();
      const Window window = mapWindow(place.fd, place.start, place.size);
      lock.lock();
      ahead_ = window;
      changed_.notify_all();
    } else if (!behind_.empty()) {
      const Window window = behind_.back();
      behind_.pop_back();
      lock.unlock();
      unmapWindow(window);
      lock.lock();
    } else {
      return;
    }
  }
}

}  // namespace varko::host
