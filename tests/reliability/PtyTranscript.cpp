/*
 * Runs the program under test as a child on a pseudo-terminal and gathers in output_ what it
 * writes there. Keys go in through the master side, and output is read back from it only while one
 * of the waiting methods runs. Those methods alternate a short read with reap(), which records the
 * child's end in ended_ and status_. An exit code is therefore available only after a wait has
 * noticed that end.
 */
#include "PtyTranscript.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "Descriptor.h"
#include "QuickRun.h"

namespace varko::reliability {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The child gets these variables alone, so the caller's own environment cannot change a run; the
// null pointer ends the list for execve.
constexpr const char* environment[] = {"TERM=xterm-256color", "COLORTERM=truecolor", "LANG=C.UTF-8",
                                       "PATH=/usr/bin:/bin", nullptr};

}  // namespace

PtyTranscript::PtyTranscript(const std::filesystem::path& directory, const PtyOptions& options) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) failWithErrno("openpty");
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);

  // Everything the child needs is prepared before the fork.
  const std::optional<Descriptor> input =
      options.keys ? std::optional<Descriptor>(pipeHolding(*options.keys)) : std::nullopt;
  const std::optional<Descriptor> output =
      options.standardOutput ? std::optional<Descriptor>(openForWriting(*options.standardOutput))
                             : std::nullopt;
  // Without a file or prepared keys, the handle is the terminal itself; standard error goes to the
  // terminal in either case.
  const int inputFd = input ? input->get() : slave_;
  const int outputFd = output ? output->get() : slave_;
  const std::string folder = directory.string();
  std::string binary = VARKO_QUICK;
  char* argv[] = {binary.data(), nullptr};

  pid_ = ::fork();
  if (pid_ < 0) failWithErrno("fork");
  // setsid comes first because only a session leader without a terminal can take one as its
  // controlling terminal. The copies made by dup2 lose the close-on-exec flag, so just the
  // standard handles survive execve.
  if (pid_ == 0) {
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    ::dup2(inputFd, STDIN_FILENO);
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(slave_, STDERR_FILENO);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv, const_cast<char**>(environment));
    ::_exit(127);
  }
}

PtyTranscript::~PtyTranscript() {
  // Once reap() has collected the child, its pid may belong to another process and must not be
  // signalled.
  if (!ended_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
  }
  ::close(master_);
  ::close(slave_);
}

void PtyTranscript::type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      failWithErrno("write keys");
    }
    // A write may take only part: if 6 of 10 bytes go, the last 4 follow in the next round.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

bool PtyTranscript::readOutput(std::chrono::milliseconds timeout) {
  pollfd ready{master_, POLLIN, 0};
  if (::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t got = ::read(master_, buffer, sizeof buffer);
  if (got <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(got));
  return true;
}

// The slave stays open here, so whatever the program wrote before it ended is read to the end.
void PtyTranscript::reap() {
  // With WNOHANG, waitpid gives 0 while the child still runs, so ended_ stays false.
  if (ended_ || ::waitpid(pid_, &status_, WNOHANG) != pid_) return;
  ended_ = true;
  while (readOutput(50ms)) {
  }
}

bool PtyTranscript::waitUntil(const std::function<bool()>& condition,
                              std::chrono::milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  for (;;) {
    // Tested before ended_, so text drained by the reap() that noticed the end still counts.
    if (condition()) return true;
    if (ended_ || SteadyClock::now() >= deadline) return false;
    readOutput(10ms);
    reap();
  }
}

bool PtyTranscript::waitFor(std::string_view text, std::chrono::milliseconds timeout) {
  return waitUntil([&] { return withoutControls(output_, " ").find(text) != std::string::npos; },
                   timeout);
}

bool PtyTranscript::waitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  while (!ended_ && SteadyClock::now() < deadline) {
    readOutput(10ms);
    reap();
  }
  return ended_;
}

void PtyTranscript::follow(std::chrono::milliseconds duration) {
  const auto deadline = SteadyClock::now() + duration;
  while (!ended_ && SteadyClock::now() < deadline) {
    readOutput(10ms);
    reap();
  }
}

bool PtyTranscript::echoes() const {
  termios settings{};
  // Both sides share one set of settings, so the slave held here shows what the child has set.
  if (::tcgetattr(slave_, &settings) != 0) failWithErrno("tcgetattr");
  return (settings.c_lflag & ECHO) != 0;
}

std::optional<int> PtyTranscript::exitCode() const {
  if (!ended_) return std::nullopt;
  return exitCodeOf(status_);
}

// With a blank as separator, "a\x1b[2Kb" becomes "a b"; with an empty one, "ab".
std::string withoutControls(std::string_view bytes, std::string_view separator) {
  constexpr char escape = '\x1b';
  std::string text;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == escape && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // Parameters and intermediates up to the final byte.
      i += 2;
      while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E)) ++i;
      ++i;
    } else if (byte == escape) {
      i += 2;
    } else if (byte < 0x20 || byte == 0x7F) {
      ++i;
    } else {
      text += bytes[i++];
      continue;
    }
    text += separator;
  }
  return text;
}

}  // namespace varko::reliability
