#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace varko::e2e {

// A pseudo-terminal pair: the program side (`slave`) takes a Terminal, the test reads what it
// wrote from the other side (`master`).
class PseudoTerminal {
 public:
  explicit PseudoTerminal(unsigned short columns = 80, unsigned short rows = 25) {
    winsize size{.ws_row = rows, .ws_col = columns, .ws_xpixel = 0, .ws_ypixel = 0};
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
      throw std::runtime_error("openpty");
  }
  ~PseudoTerminal() {
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int master() const { return master_; }
  int slave() const { return slave_; }
  std::string slaveName() const { return ttyname(slave_); }

  // Closes the test's side: the program's side sees the terminal hang up.
  void hangUp() {
    close(master_);
    master_ = -1;
  }

  void resize(unsigned short columns, unsigned short rows) const {
    winsize size{.ws_row = rows, .ws_col = columns, .ws_xpixel = 0, .ws_ypixel = 0};
    ioctl(master_, TIOCSWINSZ, &size);
  }

  termios settings() const {
    termios settings{};
    tcgetattr(slave_, &settings);
    return settings;
  }

  // Everything written so far, read until `ending` has arrived (or nothing more comes).
  std::string readUntil(std::string_view ending) const {
    std::string bytes;
    while (!std::string_view(bytes).ends_with(ending)) {
      pollfd ready{.fd = master_, .events = POLLIN, .revents = 0};
      if (poll(&ready, 1, 2000) <= 0) break;
      char chunk[4096];
      const ssize_t got = read(master_, chunk, sizeof chunk);
      if (got <= 0) break;
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

// A Terminal has the Alt key send Esc while it holds the terminal, and stops that last.
inline const std::string altSendsEscape = "\x1b[?1036h";
inline const std::string altSendsEscapeOff = "\x1b[?1036l";

}  // namespace varko::e2e
