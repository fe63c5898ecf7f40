/*
 * Sets up the host side of a run in the constructor and takes it down in the destructor. The
 * constructor checks both standard handles, opens one descriptor if either is a terminal, waits
 * for a usable size and only then lets build() make the parts. An early return leaves ready_ false
 * and the part pointers null, so ready() must be checked before display(), keys(), output() or
 * clock() is used.
 */
#include "host/system/Session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "host/system/CoreDumps.h"
#include "host/system/FdOutputStream.h"
#include "host/system/Locale.h"
#include "host/system/SizeWait.h"
#include "host/system/SteadyClock.h"
#include "host/system/StreamKeyInput.h"
#include "host/system/TerminalDisplay.h"
#include "host/system/TerminalKeyboard.h"
#include "host/system/WriteAll.h"
#include "host/terminal/MemoryDisplay.h"

namespace varko::host {
namespace {

constexpr std::string_view noScreensMessage =
    "varko: this terminal (TERM=dumb) cannot show the program's screens; run it in a real "
    "terminal, or with both its input and its output redirected\n";

// A terminal that declares it can do no more than print lines.
bool showsScreens(const char* term) {
  return term == nullptr || std::string_view(term) != "dumb";
}

// The terminal of the standard handles, opened for reading and writing.
int openTerminal(Redirection redirection) {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) return fd;
  // A duplicate, so that the destructor's close leaves the standard handle itself open.
  return ::dup(redirection.outputIsConsole ? STDOUT_FILENO : STDIN_FILENO);
}

}  // namespace

Session::Session(StopReport& report)
    : signals_(report),
      redirection_{.inputIsConsole = ::isatty(STDIN_FILENO) == 1,
                   .outputIsConsole = ::isatty(STDOUT_FILENO) == 1} {
  forbidCoreDumps();
  if (redirection_.inputIsConsole || redirection_.outputIsConsole) {
    if (!showsScreens(std::getenv("TERM"))) {
      writeAll(STDERR_FILENO, noScreensMessage.data(), noScreensMessage.size());
      return;
    }
    terminalFd_ = openTerminal(redirection_);
    // With no descriptor to be had, terminal_ stays empty and build() falls back to the display in
    // memory.
    if (terminalFd_ >= 0) terminal_.emplace(terminalFd_);
  }
  if (terminal_ && !awaitUsableSize(*terminal_)) return;
  build();
  ready_ = true;
}

void Session::build() {
  const CharacterSet characters = localeCharacterSet();
  TerminalKeyboard* keyboard = nullptr;
  if (terminal_) {
    display_ = std::make_unique<TerminalDisplay>(
        *terminal_, colourDepthOf(std::getenv("NO_COLOR"), std::getenv("COLORTERM")), characters);
  } else {
    display_ = std::make_unique<MemoryDisplay>();
  }
  if (terminal_ && redirection_.inputIsConsole) {
    auto terminalKeys = std::make_unique<TerminalKeyboard>(*terminal_, characters);
    // Kept for the clock, since keys_ takes ownership under the base type; null when standard
    // input is redirected.
    keyboard = terminalKeys.get();
    keys_ = std::move(terminalKeys);
  } else {
    keys_ = std::make_unique<StreamKeyInput>(STDIN_FILENO, terminal_ ? &*terminal_ : nullptr);
  }
  output_ = std::make_unique<FdOutputStream>(STDOUT_FILENO);
  clock_ = std::make_unique<SteadyClock>(terminal_ ? &*terminal_ : nullptr, keyboard);
}

Session::~Session() {
  // The clock was given plain pointers to keyboard and terminal, so it goes before both.
  clock_.reset();
  keys_.reset();
  display_.reset();
  terminal_.reset();
  if (terminalFd_ >= 0) ::close(terminalFd_);
}

}  // namespace varko::host
