/*
 * Pushes a whole buffer through write, stepping past what each partial write took and sleeping in
 * poll while a non-blocking descriptor is full.
 */
#include "host/system/WriteAll.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/system/Interrupted.h"

namespace varko::host {

bool writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = retryingInterrupts([&] { return ::write(fd, bytes, length); });
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      pollfd wait{.fd = fd, .events = POLLOUT, .revents = 0};
      retryingInterrupts([&] { return poll(&wait, 1, -1); });
    } else {
      // A write that takes 0 bytes also ends here, since repeating it might never make progress.
      return false;
    }
  }
  return true;
}

}  // namespace varko::host
