#pragma once

namespace varko {

// What the process tells its caller, the dialogue and the command line alike. A run ended by
// signal n ends as the signal's default action ends it, which the shell sees as 128+n.
enum class ExitStatus : int {
  Success = 0,  // the transform completed (the closing screen was shown); a key stands out
  Failure = 1,  // an error report, a refused name, input that ended early, a file that failed,
                // a password the prompt refused, a terminal that cannot show the screens
  Misuse = 2,   // a wrong command line, a refused -p line, no terminal to ask: nothing touched
  Break = 130,  // the run ended by Ctrl-C in a line input
};

// Thrown by every end of the run once its work is done; only the program's entry catches it.
struct RunEnded {
  ExitStatus status;
};

}  // namespace varko
