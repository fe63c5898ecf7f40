#include "host/system/Session.h"

#include <fcntl.h>
#include <unistd.h>

#include "host/system/CoreDumps.h"
#include "host/system/FdOutputStream.h"
#include "host/system/SteadyClock.h"
#include "host/system/StreamKeyInput.h"
#include "host/system/TerminalDisplay.h"
#include "host/system/TerminalKeyboard.h"
#include "host/terminal/MemoryDisplay.h"

namespace varko::host {
namespace {

// The terminal of the standard handles, opened for reading and writing.
int openTerminal(Redirection redirection) {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) return fd;
  return ::dup(redirection.outputIsConsole ? STDOUT_FILENO : STDIN_FILENO);
}

}  // namespace

Session::Session()
    : redirection_{.inputIsConsole = ::isatty(STDIN_FILENO) == 1,
                   .outputIsConsole = ::isatty(STDOUT_FILENO) == 1} {
  forbidCoreDumps();
  if (redirection_.inputIsConsole || redirection_.outputIsConsole) {
    terminalFd_ = openTerminal(redirection_);
    if (terminalFd_ >= 0) terminal_.emplace(terminalFd_);
  }
  if (terminal_) {
    display_ = std::make_unique<TerminalDisplay>(*terminal_);
  } else {
    display_ = std::make_unique<MemoryDisplay>();
  }
  if (terminal_ && redirection_.inputIsConsole) {
    keys_ = std::make_unique<TerminalKeyboard>(*terminal_);
  } else {
    keys_ = std::make_unique<StreamKeyInput>(STDIN_FILENO, terminal_ ? &*terminal_ : nullptr);
  }
  output_ = std::make_unique<FdOutputStream>(STDOUT_FILENO);
  clock_ = std::make_unique<SteadyClock>(terminal_ ? &*terminal_ : nullptr);
}

Session::~Session() {
  clock_.reset();
  keys_.reset();
  display_.reset();
  terminal_.reset();
  if (terminalFd_ >= 0) ::close(terminalFd_);
}

}  // namespace varko::host
