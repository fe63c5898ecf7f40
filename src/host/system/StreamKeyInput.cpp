#include "host/system/StreamKeyInput.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "host/system/Interrupted.h"

namespace varko::host {

StreamKeyInput::StreamKeyInput(int fd, Terminal* terminal) : fd_(fd), terminal_(terminal) {}

std::optional<KeyPress> StreamKeyInput::nextKey() {
  while (next_ == end_ && !ended_) {
    if (waitForInput(true)) readAvailable();
  }
  if (next_ == end_) return std::nullopt;
  // A byte taken leaves no copy behind: it may be part of the password.
  const std::uint8_t byte = std::exchange(buffer_[next_++], 0);
  return KeyPress{byte, 0};
}

bool StreamKeyInput::keyWaiting() {
  if (next_ == end_ && !ended_ && waitForInput(false)) readAvailable();
  return next_ != end_;
}

void StreamKeyInput::discardTypeahead() {
  std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(next_),
            buffer_.begin() + static_cast<std::ptrdiff_t>(end_), 0);
  next_ = end_ = 0;
}

// Waits in poll rather than in read: the window size signal restarts a read but always
// interrupts a poll, so a resize is acted upon while the input is silent.
bool StreamKeyInput::waitForInput(bool wait) {
  pollfd input{.fd = fd_, .events = POLLIN, .revents = 0};
  const int ready = retryingInterrupts([&] { return poll(&input, 1, wait ? -1 : 0); },
                                       [this] {
                                         if (terminal_ != nullptr) terminal_->handlePendingResize();
                                       });
  return ready != 0;  // a failing wait lets the read report what is wrong
}

void StreamKeyInput::readAvailable() {
  const ssize_t got = retryingInterrupts([&] { return read(fd_, buffer_.data(), buffer_.size()); });
  if (got > 0) {
    next_ = 0;
    end_ = static_cast<std::size_t>(got);
  } else if (!(got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) {
    ended_ = true;  // end of file, or an input that cannot be read any more
  }
}

}  // namespace varko::host
