#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty/ScratchDirectory.h"
#include "support/pty/VtScreen.h"

namespace varko::e2e {

using namespace std::chrono_literals;

struct RunOptions {
  // The program started instead of programUnderTest().
  std::optional<std::filesystem::path> program{};
  int columns = 80;
  int rows = 25;
  bool trueColour = true;             // COLORTERM=truecolor, else COLORTERM unset
  bool standardOutputToFile = false;  // standard output into a file instead of the terminal
  // Standard output opened from this path (/dev/full, say) instead of the terminal.
  std::optional<std::filesystem::path> standardOutputPath{};
  // Standard output a pipe whose reader has gone, instead of the terminal.
  bool standardOutputToClosedPipe = false;
  std::vector<std::string> arguments{};  // the command line after the program's name
  // Standard input from a file holding these bytes instead of the terminal.
  std::optional<std::string> standardInputFile{};
  // Standard input from a pipe that feedStandardInput writes to, instead of the terminal.
  bool standardInputPipe = false;
  // Standard input opened from this path (another terminal, say) instead of the terminal.
  std::optional<std::filesystem::path> standardInputPath{};
  // The program runs as this user and its group (needs root); the directory is opened to it.
  std::optional<uid_t> user{};
  // "NAME=value" entries added to the program's environment, or replacing its entry of that name.
  std::vector<std::string> environment{};
  // As from an interactive shell: the program in a process group of its own in the foreground
  // of the terminal, its parent in the same session, so that a stop signal really stops it.
  bool jobControl = false;
  // Core files as large as they come (ulimit -c unlimited).
  bool coreDumps = false;
  // The largest file the program may write, in bytes (ulimit -f).
  std::optional<rlim_t> fileSizeLimit{};
  // The most memory the program may map, in bytes (ulimit -v).
  std::optional<rlim_t> addressSpaceLimit{};
  // Standard error a pipe whose reader has gone, instead of the terminal.
  bool standardErrorToClosedPipe = false;
};

// The program the runs start: each test executable that links the harness names its own.
const char* programUnderTest();

// The built program, run in a fresh directory on a pseudo-terminal whose output is decoded by a
// terminal emulator of the same size. The terminal starts in its ordinary cooked settings and
// with a shell's earlier output on the screen.
class PtyRun {
 public:
  explicit PtyRun(RunOptions options = {});
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // The directory the program is started in: its drive C:.
  const std::filesystem::path& directory() const { return directory_; }
  void writeFile(const std::string& name, std::string_view bytes) const;
  std::string readFile(const std::string& name) const;
  std::vector<std::string> fileNames() const;
  // What the program wrote to its redirected standard output.
  std::string standardOutput() const;

  void start();
  // Types the bytes as the terminal would send them for key presses.
  void type(std::string_view bytes);
  // A lone Esc, followed by the pause that tells it from the start of a sequence.
  void typeEscape();

  // Follows the program's output until `condition` holds for the screen or the program has
  // exited; true when the condition holds.
  bool waitUntil(const std::function<bool(const VtScreen&)>& condition,
                 std::chrono::milliseconds timeout = 30s);
  bool waitForExit(std::chrono::milliseconds timeout = 30s);
  // Follows the output for `duration`; true when the program is still running after it.
  bool keepsRunningFor(std::chrono::milliseconds duration);
  // Follows the output until the program has read every key typed so far and has drawn what
  // they did; true when it has and is still running.
  bool waitUntilKeysAreRead(std::chrono::milliseconds timeout = 10s);
  void sendSignal(int signal);
  // Gives the terminal a new size, as a window that is resized does (the program gets SIGWINCH).
  void resize(int columns, int rows);
  // How often the program has gone to sleep and been woken so far (its voluntary context
  // switches): what an idle program must not do many times a second.
  long wakeUps() const;
  // What a shell does with the terminal while the program is stopped: it writes to it, and it
  // sets the terminal's settings as it likes them.
  void writeAsTheShell(std::string_view bytes);
  void setSettings(const termios& settings);
  // Closes the terminal's master side, as a terminal window that is closed does.
  void hangUp();
  void feedStandardInput(std::string_view bytes);

  bool exited() const { return exited_; }
  pid_t pid() const { return pid_; }
  std::optional<int> exitCode() const;
  std::optional<int> terminatingSignal() const;
  // Whether the ended program left a core dump.
  bool dumpedCore() const;
  // Whether the program is stopped (by a stop signal) now.
  bool stopped() const;
  // Follows the output until the program is stopped; true when it is.
  bool waitUntilStopped(std::chrono::milliseconds timeout = 10s);
  // The bytes typed at the terminal that no program has read yet.
  int unreadInput() const;

  const VtScreen& screen() const { return screen_; }
  // Every byte the terminal has received from the program.
  const std::string& received() const { return received_; }
  const termios& settingsBefore() const { return settingsBefore_; }
  termios settingsNow() const;
  bool inRawMode() const;

 private:
  bool pump(std::chrono::milliseconds timeout);
  void reap();
  void settle();
  std::vector<std::string> environment() const;
  int openStandardInput();
  void openToUser(uid_t user, gid_t group) const;

  RunOptions options_;
  ScratchDirectory scratch_;
  std::filesystem::path directory_;
  std::filesystem::path outputFile_;
  VtScreen screen_;
  int master_ = -1;
  int slave_ = -1;
  int inputPipe_ = -1;  // the writing end of the standard input pipe
  std::string received_;
  termios settingsBefore_{};
  pid_t pid_ = -1;      // the child that is waited for
  pid_t program_ = -1;  // the program itself: the child, or its child under job control
  bool exited_ = false;
  int status_ = 0;
};

// What the program wrote, without the carriage returns the terminal puts before each line feed.
std::string withoutCarriageReturns(std::string text);

}  // namespace varko::e2e
