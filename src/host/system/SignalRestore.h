#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace varko::host {

// How the run meets signals while they are armed:
// - a signal whose default action ends the process (SIGTERM, SIGHUP, SIGINT, SIGQUIT, the faults
//   of the program, SIGUSR1, SIGALRM, SIGXCPU, the real-time signals and the rest) ends the run:
//   the data files are closed (a terminal among them given back its settings), the run's terminal
//   is given back (the bytes that undo the run's modes, its settings from before the run, the keys
//   typed and not read thrown away), and the process ends as the signal would have ended it;
// - SIGHUP, SIGTERM, SIGINT and SIGQUIT are only counted while a transform holds them;
// - SIGXFSZ is ignored: a write past a file-size limit is an ordinary refused write;
// - SIGTSTP gives the terminal back (typed keys kept) and stops the process; SIGCONT, also after
//   a SIGSTOP, takes the terminal again and asks for the whole screen to be drawn again;
// - SIGWINCH asks for the whole screen to be drawn again.
// A signal that was ignored when the run started (nohup, a background job) stays ignored, except
// the faults. The state is fixed-size and lock-free, so that a handler may use it at any moment.

// std::logic_error when armed already: one arming per process at a time.
void armSignals();
// Puts back the actions from before armSignals.
void disarmSignals();

// The run's terminal: its descriptor, its settings from before the run and those for the run,
// and the bytes that set the run's modes again after a stop (at most 64). One terminal at a time:
// std::logic_error when one is held already.
void holdTerminal(int fd, const termios& before, const termios& during, std::string_view modes);
// The bytes written when the terminal is given back, before its settings; std::length_error
// beyond 256.
void setTerminalRestoreSequence(std::string_view bytes);
// Gives the terminal back for good, throwing away the keys typed at it and not read (they could
// be a password typed again); from then on the signals leave it alone.
void releaseTerminal();
// Whether the whole screen is to be drawn again since the last call: the window size changed, or
// the process went on after a stop.
bool takeResizeNotice();

// From now on SIGHUP, SIGTERM, SIGINT and SIGQUIT are counted, not acted upon.
void holdStopRequests();
// How many requests came since holdStopRequests.
int stopRequestsHeld();
// Ends the holding; the first request that came meanwhile (0 when none).
int releaseStopRequests();
// Ends the run as `signal` ends it, from outside a handler: the data files closed, the terminal
// given back, then `message` written to standard error, then the signal's default action.
[[noreturn]] void endBySignal(int signal, std::string_view message);

// The name of a signal that ends the process ("SIGTERM", "SIGRTMIN+3").
std::string signalName(int signal);

}  // namespace varko::host
