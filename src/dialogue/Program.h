#pragma once

#include "errors/ExitStatus.h"

namespace varko {

class Clock;
class Console;
class FileTable;
class StopRequests;

// One whole run on the given console, files, clock and the host's requests to stop; returns how
// it ended.
ExitStatus runProgram(Console& console, FileTable& files, Clock& clock, StopRequests& stops);

}  // namespace varko
