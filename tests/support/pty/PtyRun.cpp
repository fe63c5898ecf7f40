/*
 * Runs a program on a pseudo-terminal and plays both its user and its terminal. start() opens the
 * terminal, prepares redirections and memory, then forks; methods that use the terminal or the
 * process need it to have run. Output flows through pump() into received_ and the emulator
 * screen_, whose answers are written back as if typed. The waiting methods alternate pump() with
 * reap(), which notes the exit and takes in the remaining output. Everything happens on the
 * caller's thread, so screen_ advances only while one of these methods runs.
 */
#include "support/pty/PtyRun.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace varko::e2e {

namespace {

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// openpty takes no close-on-exec flag, so it is set afterwards. A program that inherited the
// master would keep it open, and hangUp() would then hang up nothing.
void setCloseOnExec(int fd) {
  if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) fail("fcntl");
}

// A uid without a passwd entry falls back to the gid of the same number: user 12345 gets group
// 12345.
gid_t groupOf(uid_t user) {
  const passwd* entry = getpwuid(user);
  return entry != nullptr ? entry->pw_gid : static_cast<gid_t>(user);
}

// In the child that leads the terminal's session, as an interactive shell starts a job: the
// program in a process group of its own, made the terminal's foreground before it runs, with its
// pid told through `pidOut`. The child then ends as the program ends (a core dump is not passed
// on).
[[noreturn]] void runAsShellWould(int terminal, int pidOut, char* const argv[],
                                  char* const envp[]) {
  // This pipe holds the job back until it is the foreground group. No byte is ever sent: the job's
  // read returns 0 once both writing ends are closed, which is why the job closes its own copy
  // first.
  int go[2];
  if (pipe2(go, O_CLOEXEC) != 0) _exit(124);
  const pid_t job = fork();
  if (job < 0) _exit(124);
  if (job == 0) {
    ::close(go[1]);
    // Parent and job both set the group, so it exists whichever of them runs first.
    setpgid(0, 0);
    char ready;
    while (::read(go[0], &ready, 1) < 0 && errno == EINTR) {
    }
    execve(argv[0], argv, envp);
    _exit(127);
  }
  setpgid(job, job);
  // The calling child is still in the foreground group here, so it may hand the terminal over
  // without being stopped by SIGTTOU.
  tcsetpgrp(terminal, job);
  // The pid goes out before the job is released; start() blocks until it arrives.
  if (::write(pidOut, &job, sizeof job) != sizeof job) _exit(124);
  ::close(go[1]);
  int status = 0;
  // Without WUNTRACED a stopped job does not end this wait, so the child stays as the parent of a
  // stopped program.
  while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
  }
  // Dying by the same signal lets the test see it: a job ended by SIGTERM gives
  // terminatingSignal() SIGTERM rather than an exit code. The default action is restored first so
  // that the signal takes effect.
  if (WIFSIGNALED(status)) {
    signal(WTERMSIG(status), SIG_DFL);
    kill(getpid(), WTERMSIG(status));
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

// A shell has been used on this terminal before the program starts.
constexpr std::string_view earlierOutput =
    "user@host:~$ ls\r\nNOTES.TXT  report.doc  old-stuff\r\nuser@host:~$ varko\r\n";

}  // namespace

// The program's directory is a subdirectory of the scratch one, so the files used for redirection
// do not show up in fileNames().
PtyRun::PtyRun(RunOptions options)
    : options_(options),
      directory_(scratch_.path() / "drive"),
      outputFile_(scratch_.path() / "stdout"),
      screen_(options.columns, options.rows) {
  std::filesystem::create_directory(directory_);
  // Before start() and after hangUp() there is no master, and the emulator's replies are dropped.
  screen_.setReplySink([this](std::string_view reply) {
    if (master_ >= 0 && ::write(master_, reply.data(), reply.size()) < 0) fail("write reply");
  });
  screen_.feed(earlierOutput);
}

PtyRun::~PtyRun() {
  // Under job control there are two processes, and killing only the waited-for child would leave
  // the program running. The test for a positive pid also matters because kill(-1) would signal
  // every process the user may signal.
  if (pid_ > 0 && !exited_) {
    ::kill(program_, SIGKILL);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  if (inputPipe_ >= 0) ::close(inputPipe_);
}

void PtyRun::writeFile(const std::string& name, std::string_view bytes) const {
  e2e::writeFile(directory_ / name, bytes);
}

std::string PtyRun::readFile(const std::string& name) const {
  return e2e::readFile(directory_ / name);
}

std::vector<std::string> PtyRun::fileNames() const {
  return namesIn(directory_);
}

// Without a redirection to the file it does not exist, and the result is empty.
std::string PtyRun::standardOutput() const {
  return std::filesystem::exists(outputFile_) ? e2e::readFile(outputFile_) : std::string();
}

std::vector<std::string> PtyRun::environment() const {
  std::vector<std::string> env{"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                               "HOME=" + scratch_.path().string()};
  if (options_.trueColour) env.emplace_back("COLORTERM=truecolor");
  for (const std::string& entry : options_.environment) {
    // The name keeps its '=', so "TERM=vt100" replaces the TERM entry but would not match one such
    // as "TERMINFO=x".
    const std::string name = entry.substr(0, entry.find('=') + 1);
    const auto same = std::find_if(env.begin(), env.end(),
                                   [&](const std::string& e) { return e.starts_with(name); });
    if (same != env.end()) {
      *same = entry;
    } else {
      env.push_back(entry);
    }
  }
  return env;
}

// A path wins over a pipe, and a pipe over file contents. The last branch dereferences
// standardInputFile unchecked, so call this only when one of the three is set.
int PtyRun::openStandardInput() {
  if (options_.standardInputPath) {
    const int input = ::open(options_.standardInputPath->c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (input < 0) fail("open standard input");
    return input;
  }
  if (options_.standardInputPipe) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) fail("pipe2");
    // The writing end stays open until the destructor, so the program meets no end of input during
    // the run.
    inputPipe_ = ends[1];
    return ends[0];
  }
  const std::filesystem::path file = scratch_.path() / "stdin";
  e2e::writeFile(file, *options_.standardInputFile);
  const int input = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (input < 0) fail("open standard input file");
  return input;
}

// The user may use the terminal and the directory, and reach the directory from the root.
void PtyRun::openToUser(uid_t user, gid_t group) const {
  // mkdtemp creates the scratch directory with mode 0700, which would keep another user from
  // passing through it to the program's directory.
  if (fchown(slave_, user, group) != 0) fail("fchown terminal");
  if (chmod(scratch_.path().c_str(), 0755) != 0) fail("chmod");
  if (chmod(directory_.c_str(), 0777) != 0) fail("chmod");
}

void PtyRun::start() {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options_.columns);
  size.ws_row = static_cast<unsigned short>(options_.rows);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) fail("openpty");
  setCloseOnExec(master_);
  setCloseOnExec(slave_);
  // Taken before the program can touch the terminal, as the baseline for later comparisons.
  if (tcgetattr(slave_, &settingsBefore_) != 0) fail("tcgetattr");

  // When several output options are set the last one checked wins: closed pipe over path over
  // file.
  int output = slave_;
  if (options_.standardOutputToFile) {
    output = ::open(outputFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output < 0) fail("open standard output file");
  }
  if (options_.standardOutputPath) {
    output = ::open(options_.standardOutputPath->c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (output < 0) fail("open standard output");
  }
  // The reader is closed before the fork, so already the program's first write meets a broken
  // pipe.
  if (options_.standardOutputToClosedPipe) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) fail("pipe2");
    ::close(ends[0]);
    output = ends[1];
  }
  int input = slave_;
  if (options_.standardInputFile || options_.standardInputPipe || options_.standardInputPath) {
    input = openStandardInput();
  }
  int errors = slave_;
  if (options_.standardErrorToClosedPipe) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) fail("pipe2");
    ::close(ends[0]);
    errors = ends[1];
  }
  const gid_t group = options_.user ? groupOf(*options_.user) : 0;
  if (options_.user) openToUser(*options_.user, group);

  // Everything the child needs is prepared before the fork.
  const std::vector<std::string> env = environment();
  // These pointers refer to the strings in env, and argv's to binary and arguments, so those must
  // stay alive and unchanged until the child has called execve.
  std::vector<char*> envp;
  for (const auto& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  std::string binary = options_.program ? options_.program->string() : programUnderTest();
  std::vector<std::string> arguments = options_.arguments;
  std::vector<char*> argv{binary.data()};
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string directory = directory_.string();
  const rlimit unlimited{RLIM_INFINITY, RLIM_INFINITY};
  // Infinity only fills in for an absent limit; the child calls setrlimit just for the options
  // that are set.
  const rlimit fileSize{options_.fileSizeLimit.value_or(RLIM_INFINITY),
                        options_.fileSizeLimit.value_or(RLIM_INFINITY)};
  const rlimit addressSpace{options_.addressSpaceLimit.value_or(RLIM_INFINITY),
                            options_.addressSpaceLimit.value_or(RLIM_INFINITY)};
  int programPid[2];
  if (pipe2(programPid, O_CLOEXEC) != 0) fail("pipe2");

  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    // A new session has no controlling terminal, which is what lets the next call claim the slave
    // as one.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    // Copies made by dup2 lose the close-on-exec flag, so descriptors 0 to 2 survive execve while
    // the originals are closed by it.
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(errors, STDERR_FILENO);
    // Failures in the child show as exit codes: 126 for the directory, 125 for limits or user, 124
    // for setting up job control, 127 for execve. A program may return the same numbers itself.
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (options_.coreDumps && setrlimit(RLIMIT_CORE, &unlimited) != 0) _exit(125);
    if (options_.fileSizeLimit && setrlimit(RLIMIT_FSIZE, &fileSize) != 0) _exit(125);
    if (options_.addressSpaceLimit && setrlimit(RLIMIT_AS, &addressSpace) != 0) _exit(125);
    // Groups change before the uid, since after setuid the process may no longer change them. The
    // limits come earlier still because raising a hard limit needs privilege.
    if (options_.user &&
        (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(*options_.user) != 0)) {
      _exit(125);
    }
    if (options_.jobControl) runAsShellWould(slave_, programPid[1], argv.data(), envp.data());
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  ::close(programPid[1]);
  program_ = pid_;
  // The parent has closed its writing end, so if the child ends before telling the pid this read
  // returns 0 and fails instead of hanging.
  if (options_.jobControl && ::read(programPid[0], &program_, sizeof program_) != sizeof program_) {
    fail("read the program's pid");
  }
  ::close(programPid[0]);
  // Only the redirected ends are closed; slave_ stays open for reading settings and unread input
  // later.
  if (output != slave_) ::close(output);
  if (input != slave_) ::close(input);
  if (errors != slave_) ::close(errors);
}

void PtyRun::type(std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part: if 4 of 10 bytes are accepted, the loop goes on with the other
    // 6.
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail("write keys");
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void PtyRun::typeEscape() {
  type("\x1b");
  // Used instead of a plain sleep so that output is still taken in during the pause.
  keepsRunningFor(150ms);
}

// Does at most one read and returns true only if bytes arrived. After hangUp() the descriptor is
// -1, which poll ignores, so the call just waits out its timeout and returns false.
bool PtyRun::pump(std::chrono::milliseconds timeout) {
  pollfd fds{master_, POLLIN, 0};
  const int ready = ::poll(&fds, 1, static_cast<int>(timeout.count()));
  if (ready <= 0 || (fds.revents & POLLIN) == 0) return false;
  char buffer[4096];
  const ssize_t got = ::read(master_, buffer, sizeof buffer);
  if (got <= 0) return false;
  received_.append(buffer, static_cast<std::size_t>(got));
  screen_.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
  return true;
}

// The slave stays open here, so what the program wrote before it exited is still there to read.
void PtyRun::reap() {
  if (exited_ || pid_ <= 0) return;
  if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
    // Set before settle(), because settle() calls reap() again and the check at the top then ends
    // the recursion.
    exited_ = true;
    settle();
  }
}

// Reads on until the program has been silent for a moment, so that a frame whose first bytes
// made a condition hold is seen whole.
void PtyRun::settle() {
  // There is no upper bound: a program that never pauses for 50 ms keeps this loop going.
  while (pump(50ms)) {
  }
  reap();
}

bool PtyRun::waitUntil(const std::function<bool(const VtScreen&)>& condition,
                       std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Tested before any reading, so a condition that already holds succeeds even with a zero
    // timeout. It is tested again after settling because it may have held only for a half-drawn
    // frame.
    if (condition(screen_)) {
      // An ended program's output was read to the end when its exit was seen.
      if (!exited_) settle();
      if (condition(screen_)) return true;
    }
    // Coming after the test, this gives the condition one last look at the final screen when the
    // program has exited.
    if (exited_ || std::chrono::steady_clock::now() >= deadline) return false;
    pump(10ms);
    reap();
  }
}

bool PtyRun::waitForExit(std::chrono::milliseconds timeout) {
  waitUntil([this](const VtScreen&) { return exited_; }, timeout);
  return exited_;
}

bool PtyRun::keepsRunningFor(std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  while (!exited_ && std::chrono::steady_clock::now() < deadline) {
    pump(10ms);
    reap();
  }
  return !exited_;
}

bool PtyRun::waitUntilKeysAreRead(std::chrono::milliseconds timeout) {
  // An empty queue shows only that the keys were read; the settling in waitUntil gives the program
  // time to draw, and the second test catches an exit meanwhile.
  return waitUntil([this](const VtScreen&) { return !exited_ && unreadInput() == 0; }, timeout);
}

void PtyRun::sendSignal(int signal) {
  // Once the child has been reaped its pid may belong to another process, so nothing is sent then.
  if (program_ > 0 && !exited_) ::kill(program_, signal);
}

void PtyRun::writeAsTheShell(std::string_view bytes) {
  // Written to the slave, the bytes come out at the master like program output and reach screen_
  // with the next pump().
  if (::write(slave_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
    fail("write as the shell");
  }
}

void PtyRun::setSettings(const termios& settings) {
  if (tcsetattr(slave_, TCSANOW, &settings) != 0) fail("tcsetattr");
}

void PtyRun::resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // What the program wrote for the old size is taken in first.
  while (pump(0ms)) {
  }
  // Bytes laid out for the old width would wrap differently if they were fed after this: 80-column
  // lines on a 100-column screen, for instance.
  screen_.resize(columns, rows);
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
}

long PtyRun::wakeUps() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  constexpr std::string_view field = "voluntary_ctxt_switches:";
  for (std::string line; std::getline(status, line);) {
    // Matching at the line's start leaves out "nonvoluntary_ctxt_switches:". From
    // "voluntary_ctxt_switches:", a tab and 42, stol skips the tab and gives 42.
    if (line.starts_with(field)) return std::stol(line.substr(field.size()));
  }
  throw std::runtime_error("no context switches in /proc for the program");
}

void PtyRun::hangUp() {
  if (master_ >= 0) ::close(master_);
  // With -1 the reply sink stays quiet and the destructor does not close the descriptor twice.
  master_ = -1;
}

// Needs standardInputPipe and a started program. A write blocks while the pipe is full, and no
// output is read meanwhile.
void PtyRun::feedStandardInput(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(inputPipe_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      fail("write standard input");
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::optional<int> PtyRun::exitCode() const {
  // status_ starts as 0, which would pass for a normal exit with code 0, so exited_ is checked
  // first.
  if (!exited_ || !WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

std::optional<int> PtyRun::terminatingSignal() const {
  if (!exited_ || !WIFSIGNALED(status_)) return std::nullopt;
  return WTERMSIG(status_);
}

bool PtyRun::dumpedCore() const {
  return exited_ && WIFSIGNALED(status_) && WCOREDUMP(status_);
}

// The state is the field after the command's name in parentheses, which may hold anything.
bool PtyRun::stopped() const {
  std::ifstream in("/proc/" + std::to_string(program_) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The last ')' ends the name even if the name contains one: in "42 (a) b) T 1" the character two
  // places on is 'T'. If the process is gone the text is empty and the answer is false.
  const std::size_t nameEnd = stat.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] == 'T';
}

bool PtyRun::waitUntilStopped(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!stopped() && !exited_ && std::chrono::steady_clock::now() < deadline) {
    pump(10ms);
    reap();
  }
  // The loop also ends on exit or timeout, so the state is asked once more.
  if (!stopped()) return false;
  // What the program wrote before it stopped may still wait in the terminal.
  settle();
  return true;
}

int PtyRun::unreadInput() const {
  int count = 0;
  // On Linux a terminal in canonical mode counts complete lines only, so a half-typed line gives 0
  // here.
  if (ioctl(slave_, FIONREAD, &count) != 0) fail("FIONREAD");
  return count;
}

termios PtyRun::settingsNow() const {
  termios now{};
  if (tcgetattr(slave_, &now) != 0) fail("tcgetattr");
  return now;
}

bool PtyRun::inRawMode() const {
  const termios now = settingsNow();
  // All three flags must be off; with ICANON and ECHO cleared but ISIG still set this is false.
  return (now.c_lflag & (ICANON | ECHO | ISIG)) == 0;
}

std::string withoutCarriageReturns(std::string text) {
  // Every carriage return goes, not just those before a line feed: "a\r\nb\rc" becomes "a\nbc".
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

}  // namespace varko::e2e
