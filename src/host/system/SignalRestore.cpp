#include "host/system/SignalRestore.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <optional>
#include <stdexcept>

#include "host/system/Interrupted.h"
#include "host/system/OpenFiles.h"
#include "host/system/SignalSet.h"
#include "host/system/WriteAll.h"

namespace varko::host {
namespace {

// Bytes for a handler to write. A sequence that changes while the run goes on lives in two
// slots: the one not in use is filled and then published, so a handler never sees half of one.
template <std::size_t room>
struct Bytes {
  std::array<char, room> bytes{};
  std::size_t length = 0;

  void set(std::string_view text) {
    if (text.size() > room) throw std::length_error("sequence too long for the signal handlers");
    text.copy(bytes.data(), text.size());
    length = text.size();
  }
};

std::array<Bytes<256>, 2> restoreSlots;
std::atomic<int> publishedRestoreSlot{0};
std::array<Bytes<64>, 2> modeSlots;
std::atomic<int> publishedModeSlot{0};

termios settingsBefore{};
termios settingsDuring{};
std::atomic<int> terminalFd{-1};  // -1: no terminal to give back
std::atomic<bool> takingAgain{false};

std::array<Bytes<256>, 2> stopNotices;  // the first request's and the second's

std::atomic<bool> resized{false};
std::atomic<bool> holding{false};
std::atomic<int> requestsHeld{0};
std::atomic<int> firstRequest{0};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

bool armed = false;
std::array<struct sigaction, NSIG> previousActions{};
std::array<bool, NSIG> changed{};

void giveBack(int fd, bool discardTypedKeys) {
  const Bytes<256>& sequence = restoreSlots[publishedRestoreSlot.load()];
  writeAll(fd, sequence.bytes.data(), sequence.length);
  retryingInterrupts([&] { return tcsetattr(fd, TCSANOW, &settingsBefore); });
  if (discardTypedKeys) tcflush(fd, TCIFLUSH);
}

void takeAgain() {
  const int fd = terminalFd.load();
  if (fd >= 0 && takingAgain.load()) {
    retryingInterrupts([&] { return tcsetattr(fd, TCSANOW, &settingsDuring); });
    const Bytes<64>& modes = modeSlots[static_cast<std::size_t>(publishedModeSlot.load())];
    writeAll(fd, modes.bytes.data(), modes.length);
  }
  resized.store(true);
}

// The data files first: a terminal opened as one may be the run's own, and its settings from
// before the run are the ones to stay.
void endRun() {
  closeRegisteredFiles();
  const int fd = terminalFd.exchange(-1);
  if (fd >= 0) giveBack(fd, true);
}

[[noreturn]] void endAsTheSignalWould(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  // Only a signal that cannot end the process comes back here.
  _exit(128 + signal);
}

void onEndingSignal(int signal) {
  if (holding.load() && isStopRequest(signal)) {
    const int earlier = requestsHeld.fetch_add(1);
    if (earlier == 0) firstRequest.store(signal);
    if (earlier < static_cast<int>(stopNotices.size())) {
      const int savedErrno = errno;
      const Bytes<256>& notice = stopNotices[static_cast<std::size_t>(earlier)];
      writeAll(STDERR_FILENO, notice.bytes.data(), notice.length);
      errno = savedErrno;
    }
    return;
  }
  endRun();
  endAsTheSignalWould(signal);
}

void onSuspend(int) {
  const int savedErrno = errno;
  const int fd = terminalFd.load();
  if (fd >= 0) giveBack(fd, false);
  struct sigaction ours {};
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(SIGTSTP, &fallback, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  // The process is suspended here. In an orphaned process group, which no shell could continue,
  // the suspend is not made and the run goes on at once.
  raise(SIGTSTP);
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  // Gone on after the stop, SIGCONT waits for its own handler, which takes the terminal again
  // (once: what the modes write, a prompt say, is written once); a stop that was not made leaves
  // it to this one.
  sigset_t pending;
  sigemptyset(&pending);
  if (sigpending(&pending) != 0 || sigismember(&pending, SIGCONT) != 1) takeAgain();
  errno = savedErrno;
}

void onContinue(int) {
  const int savedErrno = errno;
  takeAgain();
  errno = savedErrno;
}

void onResize(int) {
  resized.store(true);
}

// `leaveIgnored`: a signal ignored at the start stays so.
void install(int signal, void (*handler)(int), bool leaveIgnored) {
  struct sigaction previous {};
  if (sigaction(signal, nullptr, &previous) != 0) return;
  if (leaveIgnored && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  // One handler at a time: while one gives the terminal back, the others wait.
  sigfillset(&action.sa_mask);
  if (sigaction(signal, &action, nullptr) != 0) return;
  previousActions[static_cast<std::size_t>(signal)] = previous;
  changed[static_cast<std::size_t>(signal)] = true;
}

// What each role installs, and whether a signal ignored at the start stays so.
struct Handling {
  void (*handler)(int);
  bool leaveIgnored;
};

Handling handlingOf(SignalRole role) {
  switch (role) {
    case SignalRole::StopRequest:
    case SignalRole::Ending:
      return {onEndingSignal, true};
    case SignalRole::Fault:
      return {onEndingSignal, false};
    case SignalRole::Ignored:
      return {SIG_IGN, false};
    case SignalRole::Suspend:
      return {onSuspend, true};
    case SignalRole::Continue:
      return {onContinue, false};
    case SignalRole::Resize:
      return {onResize, false};
  }
  return {SIG_DFL, true};
}

}  // namespace

void armSignals() {
  if (armed) throw std::logic_error("the run's signal handlers are installed already");
  armed = true;
  resized.store(false);
  holding.store(false);
  requestsHeld.store(0);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (const std::optional<SignalRole> role = roleOf(signal)) {
      const Handling handling = handlingOf(*role);
      install(signal, handling.handler, handling.leaveIgnored);
    }
  }
}

void disarmSignals() {
  if (!armed) return;
  for (std::size_t signal = 0; signal < changed.size(); ++signal) {
    if (changed[signal]) sigaction(static_cast<int>(signal), &previousActions[signal], nullptr);
    changed[signal] = false;
  }
  holding.store(false);
  armed = false;
}

void holdTerminal(int fd, const termios& before, const termios& during, std::string_view bytes) {
  if (terminalFd.load() >= 0) throw std::logic_error("a terminal is held already");
  setTerminalModes(bytes);
  settingsBefore = before;
  settingsDuring = during;
  takingAgain.store(true);
  terminalFd.store(fd);
}

void setTerminalModes(std::string_view bytes) {
  const int next = 1 - publishedModeSlot.load();
  modeSlots[static_cast<std::size_t>(next)].set(bytes);
  publishedModeSlot.store(next);
}

void setTerminalRestoreSequence(std::string_view bytes) {
  const int next = 1 - publishedRestoreSlot.load();
  restoreSlots[static_cast<std::size_t>(next)].set(bytes);
  publishedRestoreSlot.store(next);
}

void releaseTerminal() {
  const int fd = terminalFd.load();
  if (fd < 0) return;
  takingAgain.store(false);
  giveBack(fd, true);
  // Only now: a signal arriving before this still finds the terminal to give back.
  terminalFd.store(-1);
  setTerminalRestoreSequence({});
}

bool takeResizeNotice() {
  return resized.exchange(false);
}

void setStopNotices(std::string_view first, std::string_view second) {
  stopNotices[0].set(first);
  stopNotices[1].set(second);
}

void holdStopRequests() {
  if (holding.load()) return;
  requestsHeld.store(0);
  firstRequest.store(0);
  holding.store(true);
}

int stopRequestsHeld() {
  return requestsHeld.load();
}

int releaseStopRequests() {
  holding.store(false);
  return requestsHeld.exchange(0) > 0 ? firstRequest.load() : 0;
}

void endBySignal(int signal, std::string_view message) {
  endRun();
  writeAll(STDERR_FILENO, message.data(), message.size());
  endAsTheSignalWould(signal);
}

}  // namespace varko::host
