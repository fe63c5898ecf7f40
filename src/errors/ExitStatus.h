#pragma once

namespace varko {

// What the process tells its caller: success only for a completed transform.
enum class ExitStatus : int {
  Success = 0,  // the transform completed and the closing screen was shown
  Failure = 1,  // an error report, a refused name, input that ended early
  Break = 130,  // the run ended by Ctrl-C in a line input
};

// Thrown by every end of the run once its work is done; only the program's entry catches it.
struct RunEnded {
  ExitStatus status;
};

}  // namespace varko
