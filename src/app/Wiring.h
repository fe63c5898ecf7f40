#pragma once

#include <string_view>

#include "app/CommandLine.h"
#include "errors/ExitStatus.h"

namespace varko {

class Clock;

// The one wiring of the host into the core and the commands: this process's terminal, standard
// handles, signals and file system.

// The dialogue, on its terminal; its file on the host's file system.
ExitStatus runDialogueOnHost();
// The same with another clock (a test program's clock that never waits).
ExitStatus runDialogueOnHost(Clock& clock);

// What the command line asks for, the dialogue included; `version` is what --version shows.
ExitStatus runCommandOnHost(const CommandLine& line, std::string_view version);

}  // namespace varko
