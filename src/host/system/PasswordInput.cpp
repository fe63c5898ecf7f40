#include "host/system/PasswordInput.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "host/system/Interrupted.h"
#include "host/system/SignalRestore.h"
#include "host/system/WriteAll.h"

namespace varko::host {
namespace {

int setSettings(int fd, const termios& settings) {
  return retryingInterrupts([&] { return tcsetattr(fd, TCSANOW, &settings); });
}

}  // namespace

LineOutcome readFirstLine(int fd, SecretLine& line) {
  line.size = 0;
  for (;;) {
    const std::size_t room = line.bytes.size() - line.size;
    if (room == 0) return {LineOutcome::Kind::TooLong};
    const ssize_t got =
        retryingInterrupts([&] { return ::read(fd, line.bytes.data() + line.size, room); });
    if (got < 0) return {LineOutcome::Kind::Failed, errno};
    if (got == 0) {
      return {line.size == 0 ? LineOutcome::Kind::NoLine : LineOutcome::Kind::Line};
    }
    const char* start = line.bytes.data() + line.size;
    const void* end = std::memchr(start, '\n', static_cast<std::size_t>(got));
    if (end != nullptr) {
      line.size += static_cast<std::size_t>(static_cast<const char*>(end) - start);
      return {LineOutcome::Kind::Line};
    }
    line.size += static_cast<std::size_t>(got);
  }
}

HiddenPrompt::HiddenPrompt() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "/dev/tty");
}

HiddenPrompt::~HiddenPrompt() {
  ::close(fd_);
}

LineOutcome HiddenPrompt::ask(std::string_view prompt, SecretLine& line) {
  termios saved{};
  if (tcgetattr(fd_, &saved) != 0) return {LineOutcome::Kind::Failed, errno};
  termios hidden = saved;
  // The terminal still edits the line and still sends Ctrl-C as a signal; it only stops
  // showing what is typed.
  hidden.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL);
  // Given back by the signals too: a suspend (Ctrl-Z) shows the shell an echoing terminal, and the
  // way on hides the typing again.
  holdTerminal(fd_, saved, hidden, {});
  if (setSettings(fd_, hidden) != 0) {
    const int cause = errno;
    releaseTerminal();
    return {LineOutcome::Kind::Failed, cause};
  }
  writeAll(fd_, prompt.data(), prompt.size());
  const LineOutcome outcome = readFirstLine(fd_, line);
  // The settings back, and whatever was typed beyond the line thrown away.
  releaseTerminal();
  writeAll(fd_, "\n", 1);
  return outcome;
}

}  // namespace varko::host
