#include "ProcessRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace varko::bench {
namespace {

[[noreturn]] void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

// The read end of a pipe that holds `bytes` (a few keys: less than a pipe's buffer) and then
// ends.
int pipeHolding(std::string_view bytes) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) fail(errno, "pipe2");
  const ssize_t written = write(ends[1], bytes.data(), bytes.size());
  close(ends[1]);
  if (written != static_cast<ssize_t>(bytes.size())) fail(errno, "write to pipe");
  return ends[0];
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void becomeChild(int input, const char* directory, char* const* argv) {
  const int nothing = open("/dev/null", O_WRONLY);
  if (dup2(input, STDIN_FILENO) < 0 || nothing < 0 || dup2(nothing, STDOUT_FILENO) < 0 ||
      dup2(nothing, STDERR_FILENO) < 0 || chdir(directory) != 0 ||
      ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) {
    _exit(126);
  }
  execvp(argv[0], argv);
  _exit(127);
}

// The largest resident set of the process so far, from the kernel's own high-water mark.
double highWaterMebibytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    unsigned long kibibytes = 0;
    if (std::sscanf(line.c_str(), "VmHWM: %lu kB", &kibibytes) == 1) return kibibytes / 1024.0;
  }
  return 0.0;
}

// The bytes that the process read and wrote through system calls, from the kernel's counts.
std::int64_t transferredBytes(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string line;
  std::int64_t total = 0;
  while (std::getline(io, line)) {
    long long count = 0;
    if (std::sscanf(line.c_str(), "rchar: %lld", &count) == 1 ||
        std::sscanf(line.c_str(), "wchar: %lld", &count) == 1) {
      total += count;
    }
  }
  return total;
}

int waitFor(pid_t pid, rusage* usage) {
  int status = 0;
  while (wait4(pid, &status, 0, usage) < 0) {
    if (errno != EINTR) fail(errno, "wait4");
  }
  return status;
}

bool isExitStop(int status) {
  return WIFSTOPPED(status) && (status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8));
}

}  // namespace

// The child is traced only to be stopped once at its exit, while its memory still exists:
// the resident-set peak that wait4 reports also counts the parent's pages that the child had
// before its exec, so the peak is read from the child itself, and so are its transfers.
ProcessCost runProcess(const std::vector<std::string>& command,
                       const std::filesystem::path& directory, std::string_view input) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const int inputEnd = pipeHolding(input);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) fail(errno, "fork");
  if (pid == 0) becomeChild(inputEnd, directory.c_str(), argv.data());
  close(inputEnd);

  ProcessCost cost;
  rusage usage{};
  int status = waitFor(pid, &usage);
  if (WIFSTOPPED(status)) {  // at the exec
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    int signal = 0;
    for (;;) {
      ptrace(PTRACE_CONT, pid, nullptr, signal);
      status = waitFor(pid, &usage);
      if (!WIFSTOPPED(status)) break;
      signal = 0;
      if (isExitStop(status)) {
        cost.peakMebibytes = highWaterMebibytes(pid);
        cost.transferredBytes = transferredBytes(pid);
      } else {
        signal = WSTOPSIG(status);  // the child's own signals go on to it
      }
    }
  }
  cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(
        command[0] + " did not end with status 0 in " + directory.string() +
        (WIFEXITED(status) ? " (" + std::to_string(WEXITSTATUS(status)) + ")" : ""));
  }
  return cost;
}

}  // namespace varko::bench
