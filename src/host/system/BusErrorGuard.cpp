#include "host/system/BusErrorGuard.h"

#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace varko::host {
namespace {

// The guard's state, set before its handler is installed and read only by the handler.
sigjmp_buf escape;
volatile std::uintptr_t guardedBegin = 0;
volatile std::uintptr_t guardedEnd = 0;
struct sigaction previousAction {};

void onBusError(int, siginfo_t* info, void*) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  // A fault of the kernel's (a positive code), in the bytes being changed.
  if (info->si_code > 0 && address >= guardedBegin && address < guardedEnd) {
    siglongjmp(escape, 1);
  }
  // Anything else goes to the action from before: a fault comes again as the instruction is
  // retried, and a signal sent is sent again, to be taken once this handler has returned.
  sigaction(SIGBUS, &previousAction, nullptr);
  if (info->si_code <= 0) raise(SIGBUS);
}

std::size_t pageSize() {
  static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

GuardedChange changeGuarded(std::span<std::uint8_t> bytes, std::int64_t offset,
                            const InPlaceChange& change) {
  guardedBegin = reinterpret_cast<std::uintptr_t>(bytes.data());
  guardedEnd = guardedBegin + bytes.size();
  struct sigaction guard {};
  guard.sa_sigaction = onBusError;
  guard.sa_flags = SA_SIGINFO;
  sigemptyset(&guard.sa_mask);
  sigaction(SIGBUS, &guard, &previousAction);

  // Changed after the jump point, so kept in memory rather than in a register.
  volatile std::size_t done = 0;
  bool faulted = false;
  // The signal mask is not saved with the jump point (that would be a system call per change):
  // after a fault SIGBUS is unblocked again by hand.
  if (sigsetjmp(escape, 0) == 0) {
    const std::size_t page = pageSize();
    while (done < bytes.size()) {
      const auto address = reinterpret_cast<std::uintptr_t>(bytes.data() + done);
      const std::size_t size = std::min(bytes.size() - done, page - address % page);
      change.apply(offset + static_cast<std::int64_t>(done), bytes.subspan(done, size));
      done = done + size;
    }
  } else {
    faulted = true;
    sigset_t busError;
    sigemptyset(&busError);
    sigaddset(&busError, SIGBUS);
    sigprocmask(SIG_UNBLOCK, &busError, nullptr);
  }

  sigaction(SIGBUS, &previousAction, nullptr);
  guardedBegin = 0;
  guardedEnd = 0;
  return {done, faulted};
}

}  // namespace varko::host
