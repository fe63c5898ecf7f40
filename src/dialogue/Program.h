#pragma once

#include <optional>
#include <string>

#include "cipher/TransformFailure.h"
#include "errors/ExitStatus.h"

namespace varko {

class Clock;
class Console;
class FileTable;
class StopRequests;

// How a run ended.
struct RunOutcome {
  ExitStatus status = ExitStatus::Failure;
  // The completed name that was refused for its length, in code page 437: the run ended
  // without a word on its screens, so the program says why once the terminal is given back.
  // Empty for every other end.
  std::string overlongName;
  // A transform that an error ended part way through, its file left part transformed: the
  // program says how to finish it once the terminal is given back.
  std::optional<TransformFailure> partTransformed;
};

// One whole run on the given console, files, clock and the host's requests to stop.
RunOutcome runProgram(Console& console, FileTable& files, Clock& clock, StopRequests& stops);

}  // namespace varko
