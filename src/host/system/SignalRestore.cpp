#include "host/system/SignalRestore.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "host/system/Terminal.h"

namespace varko::host {
namespace {

constexpr std::array stoppingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                        SIGBUS,  SIGFPE, SIGILL, SIGABRT};
// Signals that the user or the system sends on purpose, as opposed to crashes: these are left
// alone when the run starts with them ignored.
constexpr std::array requestSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The restore sequence lives in two slots: the one not in use is filled and then published, so
// a handler never sees half a sequence.
constexpr std::size_t sequenceRoom = 256;
struct SequenceSlot {
  std::array<char, sequenceRoom> bytes{};
  std::size_t length = 0;
};
std::array<SequenceSlot, 2> sequenceSlots;
std::atomic<int> publishedSlot{0};

termios savedSettings{};
std::atomic<int> terminalFd{-1};  // -1: no terminal to give back

// The registered open files, each stored as fd + 1 so that 0 marks a free entry.
constexpr std::size_t openFileRoom = 16;
std::array<std::atomic<int>, openFileRoom> openFiles{};

std::atomic<bool> resized{false};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

bool armed = false;
std::array<struct sigaction, stoppingSignals.size()> previousStopActions{};
std::array<bool, stoppingSignals.size()> handled{};
struct sigaction previousResizeAction {};

bool isRequestSignal(int signal) {
  for (int request : requestSignals)
    if (request == signal) return true;
  return false;
}

void giveBackTerminal() {
  const int fd = terminalFd.load(std::memory_order_acquire);
  if (fd < 0) return;
  const SequenceSlot& slot = sequenceSlots[publishedSlot.load(std::memory_order_acquire)];
  writeAll(fd, slot.bytes.data(), slot.length);
  while (tcsetattr(fd, TCSANOW, &savedSettings) != 0 && errno == EINTR) {
  }
}

void closeOpenFiles() {
  for (auto& entry : openFiles) {
    const int stored = entry.exchange(0);
    if (stored != 0) close(stored - 1);
  }
}

void onStoppingSignal(int signal) {
  giveBackTerminal();
  closeOpenFiles();
  // SA_RESETHAND has put the default action back and SA_NODEFER leaves the signal unblocked, so
  // this ends the process the way the signal would have without us.
  raise(signal);
}

void onResize(int) {
  resized.store(true);
}

}  // namespace

void armSignalRestore(int fd, const termios& settings) {
  if (armed) throw std::logic_error("the terminal's signal handlers are already installed");
  armed = true;
  savedSettings = settings;
  terminalFd.store(fd, std::memory_order_release);
  resized.store(false);

  for (std::size_t i = 0; i < stoppingSignals.size(); ++i) {
    const int signal = stoppingSignals[i];
    sigaction(signal, nullptr, &previousStopActions[i]);
    handled[i] = !(isRequestSignal(signal) && previousStopActions[i].sa_handler == SIG_IGN);
    if (!handled[i]) continue;
    struct sigaction stop {};
    stop.sa_handler = onStoppingSignal;
    stop.sa_flags = SA_RESETHAND | SA_NODEFER;
    // While one stopping signal restores the terminal the others wait, and then find the
    // process gone; the signal itself stays unblocked so that raising it again ends the process.
    sigemptyset(&stop.sa_mask);
    for (int other : stoppingSignals)
      if (other != signal) sigaddset(&stop.sa_mask, other);
    sigaction(signal, &stop, nullptr);
  }

  struct sigaction resize {};
  resize.sa_handler = onResize;
  resize.sa_flags = SA_RESTART;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, &previousResizeAction);
}

void disarmSignalRestore() {
  if (!armed) return;
  for (std::size_t i = 0; i < stoppingSignals.size(); ++i)
    if (handled[i]) sigaction(stoppingSignals[i], &previousStopActions[i], nullptr);
  sigaction(SIGWINCH, &previousResizeAction, nullptr);
  terminalFd.store(-1, std::memory_order_release);
  setSignalRestoreSequence({});
  armed = false;
}

void setSignalRestoreSequence(std::string_view bytes) {
  if (bytes.size() > sequenceRoom) throw std::length_error("restore sequence too long");
  const int next = 1 - publishedSlot.load();
  SequenceSlot& slot = sequenceSlots[next];
  bytes.copy(slot.bytes.data(), bytes.size());
  slot.length = bytes.size();
  publishedSlot.store(next, std::memory_order_release);
}

bool takeResizeNotice() {
  return resized.exchange(false);
}

bool writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      pollfd wait{.fd = fd, .events = POLLOUT, .revents = 0};
      poll(&wait, 1, -1);
    } else if (written == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

void registerOpenFile(int fd) {
  for (auto& entry : openFiles) {
    int expected = 0;
    if (entry.compare_exchange_strong(expected, fd + 1)) return;
  }
  throw std::length_error("too many open files registered");
}

void unregisterOpenFile(int fd) {
  for (auto& entry : openFiles) {
    int expected = fd + 1;
    if (entry.compare_exchange_strong(expected, 0)) return;
  }
}

}  // namespace varko::host
