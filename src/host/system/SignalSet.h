#pragma once

#include <optional>
#include <string>

namespace varko::host {

// What a signal is to the run while the signals are armed. A signal that was ignored when the run
// started (nohup, a background job) stays ignored, except a fault and those the run needs to
// draw and to take its terminal back.
enum class SignalRole {
  // Sent to end the run (kill, a closed terminal, a shutdown): ends it, but while a transform
  // makes its file whole it is held (a second one stops the file at a block boundary).
  StopRequest,
  // The program's own fault: ends the run, even when it was ignored at the start.
  Fault,
  // Any other signal whose default action ends the process: ends the run.
  Ending,
  // A write past a file-size limit is an ordinary refused write.
  Ignored,
  // Job control: the terminal given back (typed keys kept), and the process suspended.
  Suspend,
  // Going on after a suspend (SIGTSTP or SIGSTOP): the terminal taken again, the screen drawn
  // again.
  Continue,
  // The window's size changed: the screen drawn again.
  Resize,
};

// The role of `signal`; none for the signals the run leaves alone (SIGKILL and SIGSTOP, which
// cannot be caught; SIGPIPE, which the output stream ignores; SIGCHLD and SIGURG, which end
// nothing).
std::optional<SignalRole> roleOf(int signal);

// Whether `signal` is a stop request; safe in a signal handler.
bool isStopRequest(int signal);

// The name of a signal that ends the process ("SIGTERM", "SIGRTMIN+3").
std::string signalName(int signal);

}  // namespace varko::host
