/*
 * Checks what Terminal and SignalStops change in the world around the program and that they give
 * it back: the settings of a pseudo-terminal, the sequences written to it and the signal handlers
 * of the process. Terminal changes the settings when constructed and undoes them in restore, in
 * its destructor or when a stopping signal arrives. SignalStops has to exist before a signal is
 * raised, as its handlers do the restoring and note window size changes. Signals that end the
 * process are raised in a child.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <system_error>

#include "host/system/SignalStops.h"
#include "host/system/Terminal.h"
#include "support/pty/PseudoTerminal.h"
#include "support/pty/TerminalSettings.h"

namespace varko::host {
namespace {

using namespace e2e;

TEST(TerminalTest, RawModeForTheRunAndTheSettingsGivenBackExactly) {
  const PseudoTerminal pty;
  const termios before = pty.settings();
  {
    Terminal terminal(pty.slave());
    const termios raw = pty.settings();
    // Without these flags keys arrive at once and unechoed, and Ctrl-C is a byte rather than a
    // signal.
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    // Ctrl-S and Ctrl-Q reach the program, Enter stays 13 instead of becoming 10, and bytes keep
    // their eighth bit.
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    // A read waits for one byte and has no time limit.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    terminal.restore();
    EXPECT_TRUE(sameSettings(pty.settings(), before));
  }
  EXPECT_TRUE(sameSettings(pty.settings(), before));
}

TEST(TerminalTest, TheRestoreSequenceIsWrittenOnceThenTheAltKeyModeUndone) {
  const PseudoTerminal pty;
  {
    Terminal terminal(pty.slave());
    terminal.setRestoreSequence("\x1b[0m");
    terminal.write("frame");
    terminal.restore();
    terminal.restore();
  }
  // The marker ends the read behind all earlier output, so a sequence repeated by the second
  // restore or by the destructor would show in front of it.
  ASSERT_EQ(write(pty.slave(), "|", 1), 1);
  EXPECT_EQ(pty.readUntil("|"), altSendsEscape + "frame\x1b[0m" + altSendsEscapeOff + "|");
}

TEST(TerminalTest, SizeAsTheTerminalReportsItNow) {
  const PseudoTerminal pty(100, 30);
  const Terminal terminal(pty.slave());
  EXPECT_EQ(terminal.columns(), 100);
  EXPECT_EQ(terminal.rows(), 30);
  // The same object answers differently after the resize, so the size is asked for at each call;
  // 0x0 falls back to 80x25.
  pty.resize(0, 0);  // a terminal that reports no size
  EXPECT_EQ(terminal.columns(), 80);
  EXPECT_EQ(terminal.rows(), 25);
}

TEST(TerminalTest, ADescriptorThatIsNoTerminalIsRefused) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  EXPECT_THROW(Terminal{pipeEnds[1]}, std::system_error);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

sighandler_t currentHandler(int signal) {
  struct sigaction action {};
  // With a null new action sigaction only reports, so asking leaves the handler in place.
  sigaction(signal, nullptr, &action);
  return action.sa_handler;
}

TEST(TerminalTest, SignalHandlersForTheRunOnlyAndIgnoredOnesStayIgnored) {
  // An ignored SIGHUP is what nohup sets up, and a handler installed over it would undo that. The
  // former handlers are kept to be put back at the end, since they belong to the whole test
  // process.
  const sighandler_t hangUpBefore = signal(SIGHUP, SIG_IGN);
  const sighandler_t alarmBefore = signal(SIGALRM, SIG_IGN);
  {
    const SignalStops signals;
    for (const int handled : {SIGTERM, SIGSEGV, SIGUSR1, SIGXCPU, SIGRTMIN, SIGTSTP, SIGCONT}) {
      EXPECT_NE(currentHandler(handled), SIG_DFL) << strsignal(handled);
    }
    // SIGXFSZ was not ignored before, as the check after the block shows: SignalStops ignores it
    // for the run, so a write past the file size limit fails with an error instead of ending the
    // process.
    EXPECT_EQ(currentHandler(SIGXFSZ), SIG_IGN);
    EXPECT_EQ(currentHandler(SIGHUP), SIG_IGN);
    EXPECT_EQ(currentHandler(SIGALRM), SIG_IGN);
  }
  for (const int handled : {SIGTERM, SIGUSR1, SIGRTMIN, SIGXFSZ, SIGTSTP, SIGCONT, SIGWINCH}) {
    EXPECT_EQ(currentHandler(handled), SIG_DFL) << strsignal(handled);
  }
  EXPECT_EQ(currentHandler(SIGHUP), SIG_IGN);
  EXPECT_EQ(currentHandler(SIGALRM), SIG_IGN);
  signal(SIGHUP, hangUpBefore);
  signal(SIGALRM, alarmBefore);
}

TEST(TerminalTest, AWindowSizeChangeIsHandledOnceFromTheWaits) {
  const PseudoTerminal pty;
  const SignalStops signals;
  Terminal terminal(pty.slave());
  int resizes = 0;
  terminal.setResizeHandler([&] { ++resizes; });
  terminal.handlePendingResize();
  EXPECT_EQ(resizes, 0);
  raise(SIGWINCH);
  // The first call takes the pending change and the second finds none, so one signal counts once.
  terminal.handlePendingResize();
  terminal.handlePendingResize();
  EXPECT_EQ(resizes, 1);
}

// A child process takes the terminal and is stopped by `signal`; the parent sees how it ended.
int statusOfChildStoppedBy(const PseudoTerminal& pty, int signal) {
  const pid_t child = fork();
  if (child == 0) {
    // Several of the signals, SIGSEGV and SIGQUIT among them, would otherwise leave a core file.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const SignalStops signals;
    Terminal terminal(pty.slave());
    terminal.setRestoreSequence("\x1b[?25h");
    raise(signal);
    _exit(99);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(TerminalTest, AStoppingSignalRestoresTheTerminalAndStillEndsTheProcess) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                     SIGUSR1, SIGXCPU, SIGRTMIN}) {
    const PseudoTerminal pty;
    const termios before = pty.settings();
    const int status = statusOfChildStoppedBy(pty, signal);
    // The process must die of the very signal raised, not exit with a code, so that its parent
    // learns the true cause.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << strsignal(signal) << ": status " << status;
    EXPECT_TRUE(sameSettings(pty.settings(), before)) << strsignal(signal);
    EXPECT_EQ(pty.readUntil(altSendsEscapeOff), altSendsEscape + "\x1b[?25h" + altSendsEscapeOff)
        << strsignal(signal);
  }
}

}  // namespace
}  // namespace varko::host
