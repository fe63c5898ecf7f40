#pragma once

#include <termios.h>

#include <string_view>

namespace varko::host {

// How the run meets signals while they are armed, as their roles in SignalSet.h say:
// - a signal that ends the run closes the data files (a terminal among them given back its
//   settings), gives the run's terminal back (the bytes that undo the run's modes, its settings
//   from before the run, the keys typed and not read thrown away), and ends the process as the
//   signal would have ended it;
// - a stop request is only counted while a transform holds the requests, and the first two are
//   told on standard error at once (setStopNotices);
// - a suspend gives the terminal back (typed keys kept) and suspends the process; on continuing
//   (also after a SIGSTOP) the terminal is taken again and the whole screen is to be drawn again,
//   as after a resize.
// The state is fixed-size and lock-free, so that a handler may use it at any moment.

// std::logic_error when armed already: one arming per process at a time.
void armSignals();
// Puts back the actions from before armSignals.
void disarmSignals();

// The run's terminal: its descriptor, its settings from before the run and those for the run,
// and the bytes that set the run's modes again after a suspend (at most 64). One terminal at a
// time: std::logic_error when one is held already.
void holdTerminal(int fd, const termios& before, const termios& during, std::string_view modes);
// Other bytes to set the run's modes again after a suspend, for the terminal held (at most 64).
void setTerminalModes(std::string_view modes);
// The bytes written when the terminal is given back, before its settings; std::length_error
// beyond 256.
void setTerminalRestoreSequence(std::string_view bytes);
// Gives the terminal back for good, throwing away the keys typed at it and not read (they could
// be a password typed again); from then on the signals leave it alone.
void releaseTerminal();
// Whether the whole screen is to be drawn again since the last call: the window size changed, or
// the process went on after a suspend.
bool takeResizeNotice();

// What a handler writes to standard error when the first and the second request come while they
// are held; std::length_error beyond 256 bytes. Set only while no transform holds them.
void setStopNotices(std::string_view first, std::string_view second);
// From now on the stop requests are counted, not acted upon; while they are held already, those
// counted so far stay counted.
void holdStopRequests();
// How many requests came since holdStopRequests.
int stopRequestsHeld();
// Ends the holding; the first request that came meanwhile (0 when none).
int releaseStopRequests();
// Ends the run as `signal` ends it, from outside a handler: the data files closed, the terminal
// given back, then `message` written to standard error, then the signal's default action.
[[noreturn]] void endBySignal(int signal, std::string_view message);

}  // namespace varko::host
