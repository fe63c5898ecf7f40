#include "host/system/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "host/system/Interrupted.h"
#include "host/system/SignalRestore.h"
#include "host/system/WriteAll.h"
#include "host/terminal/ControlSequences.h"

namespace varko::host {
namespace {

constexpr int fallbackColumns = 80;
constexpr int fallbackRows = 25;

// Bytes in and out untouched: no echo, no line editing, no signal or flow-control keys, no
// translation of line ends; every byte delivered as soon as it arrives.
termios rawModeOf(termios settings) {
  settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  settings.c_oflag &= ~OPOST;
  settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~(CSIZE | PARENB);
  settings.c_cflag |= CS8;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

int setSettings(int fd, const termios& settings) {
  return retryingInterrupts([&] { return tcsetattr(fd, TCSANOW, &settings); });
}

}  // namespace

Terminal::Terminal(int fd) : fd_(fd) {
  if (tcgetattr(fd_, &saved_) != 0)
    throw std::system_error(errno, std::generic_category(), "tcgetattr");
  const termios raw = rawModeOf(saved_);
  // Held before it is changed, so that a signal arriving meanwhile finds it to give back.
  holdTerminal(fd_, saved_, raw, sequence::altSendsEscape);
  setRestoreSequence({});
  if (setSettings(fd_, raw) != 0) {
    const int cause = errno;
    releaseTerminal();
    throw std::system_error(cause, std::generic_category(), "tcsetattr");
  }
  write(std::string(sequence::altSendsEscape));
}

Terminal::~Terminal() {
  restore();
}

int Terminal::columns() const {
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return fallbackColumns;
  return size.ws_col;
}

int Terminal::rows() const {
  winsize size{};
  if (ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return fallbackRows;
  return size.ws_row;
}

void Terminal::write(const std::string& bytes) const {
  writeAll(fd_, bytes.data(), bytes.size());
}

void Terminal::setRestoreSequence(const std::string& bytes) {
  setTerminalRestoreSequence(bytes + std::string(sequence::altSendsEscapeOff));
}

void Terminal::restore() {
  if (restored_) return;
  restored_ = true;
  releaseTerminal();
}

void Terminal::handlePendingResize() {
  if (takeResize() && onResize_) onResize_();
}

bool Terminal::takeResize() {
  return takeResizeNotice();
}

}  // namespace varko::host
