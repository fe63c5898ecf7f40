#include "host/system/TerminalKeyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "base/Wipe.h"
#include "host/system/Interrupted.h"

namespace varko::host {
namespace {

// A terminal sends the bytes of one key together; an Esc followed by nothing for this long was
// the Esc key itself.
constexpr int escapeTimeoutMilliseconds = 50;
constexpr int forever = -1;

}  // namespace

TerminalKeyboard::TerminalKeyboard(Terminal& terminal)
    : terminal_(terminal), decoder_(terminal.eraseCharacter()) {}

std::optional<KeyPress> TerminalKeyboard::nextKey() {
  for (;;) {
    if (auto key = decoder_.next()) return key;
    if (ended_) return std::nullopt;
    if (waitForInput(decoder_.midSequence() ? escapeTimeoutMilliseconds : forever)) {
      readAvailable();
    } else {
      decoder_.timePassed();
    }
  }
}

bool TerminalKeyboard::keyWaiting() {
  while (!decoder_.hasKey() && !ended_ && readableNow()) readAvailable();
  return decoder_.hasKey() || decoder_.escapePending();
}

void TerminalKeyboard::discardTypeahead() {
  tcflush(terminal_.fd(), TCIFLUSH);
  decoder_.discard();
}

// Whether bytes (or the hangup) arrived within the timeout. A failing wait ends the input
// rather than spinning on it.
bool TerminalKeyboard::waitForInput(int timeoutMilliseconds) {
  pollfd input{.fd = terminal_.fd(), .events = POLLIN, .revents = 0};
  const int ready = retryingInterrupts([&] { return poll(&input, 1, timeoutMilliseconds); },
                                       [this] { terminal_.handlePendingResize(); });
  if (ready < 0) endOfInput();
  return ready > 0;
}

bool TerminalKeyboard::readableNow() {
  pollfd input{.fd = terminal_.fd(), .events = POLLIN, .revents = 0};
  return retryingInterrupts([&] { return poll(&input, 1, 0); },
                            [this] { terminal_.handlePendingResize(); }) > 0;
}

void TerminalKeyboard::readAvailable() {
  std::array<std::uint8_t, 256> bytes;
  const ssize_t got =
      retryingInterrupts([&] { return read(terminal_.fd(), bytes.data(), bytes.size()); },
                         [this] { terminal_.handlePendingResize(); });
  if (got > 0) {
    for (ssize_t i = 0; i < got; ++i) decoder_.feed(bytes[static_cast<std::size_t>(i)]);
    // The bytes may be part of a password: the decoder holds what it needs of them.
    wipeBytes(bytes.data(), static_cast<std::size_t>(got));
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
