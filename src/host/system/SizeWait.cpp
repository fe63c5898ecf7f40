#include "host/system/SizeWait.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "host/system/InputWait.h"
#include "host/system/Interrupted.h"
#include "host/system/SignalRestore.h"
#include "host/system/TerminalDisplay.h"
#include "host/terminal/ControlSequences.h"

namespace varko::host {
namespace {

constexpr char ctrlC = 3;

bool fits(ScreenSize size) {
  return size.columns >= smallestScreen.columns && size.rows >= smallestScreen.rows;
}

std::string tooSmallLine(ScreenSize size) {
  std::string line = "This terminal has " + std::to_string(size.columns) + " columns and " +
                     std::to_string(size.rows) + " rows; varko needs at least " +
                     std::to_string(smallestScreen.columns) + " columns and " +
                     std::to_string(smallestScreen.rows) + " rows (Ctrl-C quits).";
  line += sequence::newLine;
  return line;
}

enum class Typed { Nothing, CtrlC, HangUp };

// The keys typed: only Ctrl-C counts.
Typed readTyped(const Terminal& terminal) {
  std::array<char, 64> bytes;
  const ssize_t got =
      retryingInterrupts([&] { return read(terminal.fd(), bytes.data(), bytes.size()); });
  if (got > 0) {
    return std::find(bytes.begin(), bytes.begin() + got, ctrlC) != bytes.begin() + got
               ? Typed::CtrlC
               : Typed::Nothing;
  }
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Typed::Nothing;
  return Typed::HangUp;
}

// Until the terminal is large enough (true), or Ctrl-C, a hangup or a request to stop ends the
// wait (false).
bool waitForUsableSize(Terminal& terminal) {
  ScreenSize told{.columns = 0, .rows = 0};
  for (;;) {
    const ScreenSize size{.columns = terminal.columns(), .rows = terminal.rows()};
    if (fits(size)) return true;
    if (size.columns != told.columns || size.rows != told.rows) {
      terminal.write(tooSmallLine(size));
      told = size;
    }
    const auto resizedOrStopped = [&] { return terminal.takeResize() || stopRequestsHeld() > 0; };
    switch (waitForInput(terminal.fd(), std::nullopt, resizedOrStopped)) {
      case WaitEnd::Stopped:  // resized: looked at again
        if (stopRequestsHeld() > 0) return false;
        break;
      case WaitEnd::Input:
        if (readTyped(terminal) != Typed::Nothing) return false;
        break;
      case WaitEnd::Deadline:
      case WaitEnd::Failed:
        return false;
    }
  }
}

}  // namespace

bool awaitUsableSize(Terminal& terminal) {
  // Nothing is open yet: a signal that would end the run ends the wait, and the run ends as
  // after Ctrl-C.
  holdStopRequests();
  const bool usable = waitForUsableSize(terminal);
  releaseStopRequests();
  return usable;
}

}  // namespace varko::host
