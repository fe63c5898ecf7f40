#pragma once

#include <termios.h>

#include <functional>
#include <string>

namespace varko::host {

// The controlling terminal of the run: its file descriptor, put into raw mode for the run and
// given back its settings at every end, also when a signal ends the process, and for the time of
// a suspend (the signal handlers, see SignalRestore.h, do that once they are armed).
class Terminal {
 public:
  // Works on `fd` (a terminal, left open afterwards): saves its settings and switches to raw
  // mode (no echo, no canonical mode, no signal keys), hands the terminal to the signal handlers
  // and asks it to send Alt-keys with an Esc prefix. std::system_error when `fd` is no terminal.
  explicit Terminal(int fd);
  ~Terminal();  // restore()
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  int fd() const { return fd_; }
  // Columns and rows as the terminal reports them now.
  int columns() const;
  int rows() const;

  // Writes all of `bytes`, retrying after interruptions. A terminal that is gone (hung up)
  // takes nothing more: there is nowhere left to show anything.
  void write(const std::string& bytes) const;

  // Escape sequences that undo what the run changed on the terminal (cursor, modes); written,
  // with the settings restored, by restore() and by the signal handlers. The undoing of the
  // Alt-key mode, which the terminal itself set, follows them. At most 240 bytes.
  void setRestoreSequence(const std::string& sequence);
  // Gives the terminal back its settings for good, the keys typed and not read thrown away
  // (idempotent).
  void restore();

  // A window size change, or a continue after a suspend, is noted by its signal handler and acted
  // upon here, from the waits: the whole screen is drawn again.
  void setResizeHandler(std::function<void()> handler) { onResize_ = std::move(handler); }
  void handlePendingResize();
  // Whether the window size changed (or the process went on after a suspend) since the last look;
  // the change is then taken, and the resize handler is not called for it.
  bool takeResize();

 private:
  int fd_;
  termios saved_{};
  std::function<void()> onResize_;
  bool restored_ = false;
};

}  // namespace varko::host
