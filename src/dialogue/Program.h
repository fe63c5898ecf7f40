#pragma once

#include "errors/ExitStatus.h"

namespace varko {

class Clock;
class Console;
class FileTable;

// One whole run on the given console, files and clock; returns how it ended.
ExitStatus runProgram(Console& console, FileTable& files, Clock& clock);

}  // namespace varko
