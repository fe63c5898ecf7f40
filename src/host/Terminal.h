#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace varko::host {

// The controlling terminal of the run: its file descriptor, put into raw mode for the run and
// given back its settings at every end, also when a signal stops the process.
class Terminal {
 public:
  // Takes over `fd` (a terminal): saves its settings and switches to raw mode (no echo, no
  // canonical mode, no signal keys), installs the restoring signal handlers.
  explicit Terminal(int fd);
  ~Terminal();  // restore()
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  int fd() const { return fd_; }
  // The terminal's erase character as it was before raw mode (usually 127): Backspace.
  std::uint8_t eraseCharacter() const { return erase_; }
  // Columns and rows as the terminal reports them now.
  int columns() const;
  int rows() const;

  // Writes all of `bytes`, retrying after interruptions.
  void write(const std::string& bytes) const;

  // Escape sequences that undo what the run changed on the terminal (cursor, modes); written,
  // with the settings restored, by restore() and by the signal handlers.
  void setRestoreSequence(const std::string& sequence);
  // Gives the terminal back its settings (idempotent).
  void restore();

  // A window size change is noted by its signal handler and acted upon here, from the waits.
  void setResizeHandler(std::function<void()> handler) { onResize_ = std::move(handler); }
  void handlePendingResize();

 private:
  int fd_;
  std::uint8_t erase_ = 127;
  std::function<void()> onResize_;
  bool restored_ = false;
};

// A file descriptor that a stopping signal closes after restoring the terminal (the data file).
void registerOpenFile(int fd);
void unregisterOpenFile(int fd);

}  // namespace varko::host
