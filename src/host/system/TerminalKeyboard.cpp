#include "host/system/TerminalKeyboard.h"

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "base/Wipe.h"
#include "host/system/InputWait.h"
#include "host/system/Interrupted.h"
#include "host/system/SteadyClock.h"

namespace varko::host {
namespace {

// A terminal sends the bytes of one key together; an Esc followed by nothing for this long was
// the Esc key itself.
constexpr double escapeTimeout = 0.05;

}  // namespace

TerminalKeyboard::TerminalKeyboard(Terminal& terminal, CharacterSet characters)
    : terminal_(terminal), decoder_(characters) {}

std::optional<KeyPress> TerminalKeyboard::nextKey() {
  for (;;) {
    completeTimedOut(monotonicSeconds());
    if (auto key = decoder_.next()) return key;
    if (ended_) return std::nullopt;
    const std::optional<double> deadline =
        decoder_.awaitsTimeout() ? std::optional(lastArrival_ + escapeTimeout) : std::nullopt;
    if (await(deadline) == Wait::Input) readAvailable();
  }
}

bool TerminalKeyboard::keyWaiting() {
  while (!decoder_.hasKey() && !ended_ && await(monotonicSeconds()) == Wait::Input) {
    readAvailable();
  }
  completeTimedOut(monotonicSeconds());
  return decoder_.hasKey() || decoder_.escapePending();
}

void TerminalKeyboard::discardTypeahead() {
  tcflush(terminal_.fd(), TCIFLUSH);
  decoder_.discard();
}

void TerminalKeyboard::readUntil(double moment) {
  while (!ended_ && monotonicSeconds() < moment) {
    if (await(moment) == Wait::Input) readAvailable();
  }
  // A terminal that has hung up is not watched any more: it would end every wait at once.
  if (ended_) waitForInput(-1, moment, [this] { return resizeHandled(); });
}

// Whether bytes (or the hangup) arrived before the deadline. A failing wait ends the input
// rather than spinning on it.
TerminalKeyboard::Wait TerminalKeyboard::await(std::optional<double> deadline) {
  const WaitEnd end = waitForInput(terminal_.fd(), deadline, [this] { return resizeHandled(); });
  if (end == WaitEnd::Input) return Wait::Input;
  if (end == WaitEnd::Deadline) return Wait::TimedOut;
  endOfInput();
  return Wait::Ended;
}

// A window size change met while waiting is acted upon; the wait goes on.
bool TerminalKeyboard::resizeHandled() {
  terminal_.handlePendingResize();
  return false;
}

void TerminalKeyboard::completeTimedOut(double now) {
  if (decoder_.awaitsTimeout() && now - lastArrival_ >= escapeTimeout) decoder_.timePassed();
}

// The bytes that have arrived, taken at the time they are read: what came before them is
// complete when they came late enough after it.
void TerminalKeyboard::readAvailable() {
  std::array<std::uint8_t, 256> bytes;
  const ssize_t got =
      retryingInterrupts([&] { return read(terminal_.fd(), bytes.data(), bytes.size()); },
                         [this] { terminal_.handlePendingResize(); });
  if (got > 0) {
    const double arrival = monotonicSeconds();
    completeTimedOut(arrival);
    const auto count = static_cast<std::size_t>(got);
    for (std::size_t i = 0; i < count; ++i) decoder_.feed(bytes[i]);
    lastArrival_ = arrival;
    wipeBytes(bytes.data(), count);  // they may be part of a password
  } else if (!(got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))) {
    endOfInput();  // 0: end of file; EIO: the terminal hung up
  }
}

// What was typed before the end still counts; a pending Esc is complete.
void TerminalKeyboard::endOfInput() {
  ended_ = true;
  decoder_.timePassed();
}

}  // namespace varko::host
