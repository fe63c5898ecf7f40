/*
 * Picks the parts a run talks through from what standard input and output are connected to. The
 * terminal comes first, because display, keyboard and clock are built on it; without one, the
 * display is a MemoryDisplay and the clock gets a null pointer.
 */
#include "host/Session.h"

#include <fcntl.h>
#include <unistd.h>

#include "host/FdOutputStream.h"
#include "host/MemoryDisplay.h"
#include "host/SteadyClock.h"
#include "host/StreamKeyInput.h"
#include "host/TerminalDisplay.h"
#include "host/TerminalKeyboard.h"

namespace varko::host {
namespace {

// The terminal of the standard handles, opened for reading and writing.
int openTerminal(Redirection redirection) {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) return fd;
  // Reached when /dev/tty cannot be opened. With output sent to a file, for instance, standard
  // input is duplicated; closing the duplicate leaves the standard handle open.
  return ::dup(redirection.outputIsConsole ? STDOUT_FILENO : STDIN_FILENO);
}

}  // namespace

Session::Session()
    : redirection_{.inputIsConsole = ::isatty(STDIN_FILENO) == 1,
                   .outputIsConsole = ::isatty(STDOUT_FILENO) == 1} {
  if (redirection_.inputIsConsole || redirection_.outputIsConsole) {
    const int fd = openTerminal(redirection_);
    if (fd >= 0) terminal_.emplace(fd);
  }
  if (terminal_) {
    display_ = std::make_unique<TerminalDisplay>(*terminal_);
  } else {
    display_ = std::make_unique<MemoryDisplay>();
  }
  if (terminal_ && redirection_.inputIsConsole) {
    keys_ = std::make_unique<TerminalKeyboard>(*terminal_);
  } else {
    keys_ = std::make_unique<StreamKeyInput>(STDIN_FILENO);
  }
  output_ = std::make_unique<FdOutputStream>(STDOUT_FILENO);
  clock_ = std::make_unique<SteadyClock>(terminal_ ? &*terminal_ : nullptr);
}

Session::~Session() = default;

}  // namespace varko::host
