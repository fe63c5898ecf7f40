/*
 * Reads a secret line into a SecretLine, either from a descriptor such as a pipe or from the
 * terminal with echo off. For the terminal, ask() switches to the hidden settings on its first
 * call, shows the prompt and passes the typed bytes through a HiddenLineEditor; the settings then
 * stay for further questions until the destructor gives the terminal back. Failures to read or to
 * change settings come back as a LineOutcome, while a terminal that cannot be opened throws from
 * the constructor.
 */
#include "host/system/PasswordInput.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "base/Wipe.h"
#include "host/system/Interrupted.h"
#include "host/system/SignalRestore.h"
#include "host/system/WriteAll.h"
#include "host/terminal/ControlSequences.h"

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
    // The newline needs room too: in a buffer of 8, seven characters and a newline fit, while
    // eight characters without one end here, even if the input stops there.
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
      // The size leaves out the newline and what came after it: "ab", newline, "cd" in one read
      // gives 2.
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
  if (held_) releaseTerminal();
  ::close(fd_);
}

int HiddenPrompt::hold() {
  termios saved{};
  if (tcgetattr(fd_, &saved) != 0) return errno;
  termios hidden = saved;
  // Nothing typed is shown, and the line is edited here; Ctrl-C and Ctrl-Z are still signals.
  hidden.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL | ICANON);
  hidden.c_cc[VMIN] = 1;
  hidden.c_cc[VTIME] = 0;
  keys_ = {.erase = static_cast<char>(saved.c_cc[VERASE]),
           .kill = static_cast<char>(saved.c_cc[VKILL]),
           .wordErase = static_cast<char>(saved.c_cc[VWERASE]),
           .endOfInput = static_cast<char>(saved.c_cc[VEOF]),
           .utf8 = (saved.c_iflag & IUTF8) != 0};
  // Given back by the signals too: a suspend shows the shell an echoing terminal, and the way on
  // hides the typing again.
  holdTerminal(fd_, saved, hidden, {});
  // The hold comes before the change, so a signal arriving in between already finds the settings
  // to give back; errno is copied before the release can overwrite it.
  if (setSettings(fd_, hidden) != 0) {
    const int cause = errno;
    releaseTerminal();
    return cause;
  }
  held_ = true;
  return 0;
}

LineOutcome HiddenPrompt::readLine(SecretLine& line) {
  HiddenLineEditor editor(line, keys_);
  std::array<char, 64> typed{};
  LineOutcome outcome{LineOutcome::Kind::Line};
  while (editor.state() == HiddenLineEditor::State::Typing) {
    const ssize_t got = retryingInterrupts([&] { return ::read(fd_, typed.data(), typed.size()); });
    if (got < 0) {
      outcome = {LineOutcome::Kind::Failed, errno};
      break;
    }
    // The terminal has hung up.
    if (got == 0) {
      if (line.size == 0) outcome = {LineOutcome::Kind::NoLine};
      break;
    }
    for (ssize_t i = 0; i < got; ++i) editor.take(typed[static_cast<std::size_t>(i)]);
  }
  // Each way out of the loop passes here, so the typed characters do not stay on the stack.
  wipeBytes(typed.data(), typed.size());
  if (editor.state() == HiddenLineEditor::State::NoLine) outcome = {LineOutcome::Kind::NoLine};
  if (editor.state() == HiddenLineEditor::State::TooLong) outcome = {LineOutcome::Kind::TooLong};
  return outcome;
}

LineOutcome HiddenPrompt::ask(std::string_view prompt, SecretLine& line) {
  if (!held_) {
    if (const int cause = hold()) return {LineOutcome::Kind::Failed, cause};
  }
  // Drawn again, on a line of its own, when the run goes on after a suspend.
  setTerminalModes(std::string(sequence::startOfClearedLine) + std::string(prompt));
  writeAll(fd_, prompt.data(), prompt.size());
  const LineOutcome outcome = readLine(line);
  // The prompt is answered, so going on after a suspend must no longer draw it.
  setTerminalModes({});
  // Input typed ahead but not yet read is discarded, so it does not reach the next reader of the
  // terminal.
  tcflush(fd_, TCIFLUSH);
  writeAll(fd_, "\n", 1);
  return outcome;
}

}  // namespace varko::host
