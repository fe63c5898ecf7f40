/*
 * Forks a child that redirects its standard handles and executes the program, while the parent
 * keeps only the pid. `running` polls and `wait` blocks; whichever sees the end first stores the
 * status and sets `ended_`, and from then on neither calls `waitpid` again.
 */
#include "QuickRun.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "Descriptor.h"

extern char** environ;

namespace varko::reliability {

QuickRun::QuickRun(const std::filesystem::path& directory, std::string_view keys,
                   const OutputFiles& outputs)
    : QuickRun(VARKO_QUICK, {}, directory, keys, outputs) {}

QuickRun::QuickRun(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& directory, std::string_view keys,
                   const OutputFiles& outputs) {
  const Descriptor input = pipeHolding(keys);
  const Descriptor output = openForWriting(outputs.standardOutput);
  const Descriptor errors = openForWriting(outputs.standardError);
  // The strings and `argv` are built before the fork, which leaves the child little more than
  // system calls.
  const std::string folder = directory.string();
  std::vector<std::string> words = {program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The pointers lead into `words`, so it must not change from here on.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_ = ::fork();
  if (pid_ < 0) failWithErrno("fork");
  if (pid_ == 0) {
    ::dup2(input.get(), STDIN_FILENO);
    ::dup2(output.get(), STDOUT_FILENO);
    ::dup2(errors.get(), STDERR_FILENO);
    // Exit code 126 means the folder could not be entered, 127 that the program could not be
    // executed.
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), environ);
    ::_exit(127);
  }
}

QuickRun::~QuickRun() {
  kill();
}

bool QuickRun::running() {
  if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

void QuickRun::kill() {
  // A reaped pid may belong to another process by now, so it must not be signalled.
  if (ended_) return;
  ::kill(pid_, SIGKILL);
  wait();
}

void QuickRun::wait() {
  while (!ended_) {
    if (::waitpid(pid_, &status_, 0) == pid_) {
      ended_ = true;
    } else if (errno != EINTR) {
      failWithErrno("waitpid");
    }
  }
}

std::optional<int> QuickRun::exitCode() const {
  if (!ended_) return std::nullopt;
  return exitCodeOf(status_);
}

std::optional<int> QuickRun::signal() const {
  if (!ended_) return std::nullopt;
  return signalOf(status_);
}

std::optional<int> exitCodeOf(int status) {
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

std::optional<int> signalOf(int status) {
  if (!WIFSIGNALED(status)) return std::nullopt;
  return WTERMSIG(status);
}

}  // namespace varko::reliability
