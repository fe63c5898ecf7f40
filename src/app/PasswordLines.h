#pragma once

#include <string>
#include <string_view>

#include "base/SecretLine.h"
#include "host/system/PasswordInput.h"

namespace varko {

// The terminal asked for a password, unseen.
class PasswordPrompt {
 public:
  virtual ~PasswordPrompt() = default;
  // Writes `prompt` and reads one line into `line`.
  virtual host::LineOutcome ask(std::string_view prompt, SecretLine& line) = 0;
};

// Where the command line's password lines come from: app/Wiring hands in the host's, tests
// their own.
class PasswordLines {
 public:
  virtual ~PasswordLines() = default;
  // Whether standard input is the terminal.
  virtual bool inputIsTerminal() = 0;
  // The terminal to ask on; nullptr when the process has none. Once asked, it shows nothing
  // typed at it until this object goes, so that a password typed again during the run is not
  // shown, and then throws away what was typed and not read.
  virtual PasswordPrompt* prompt() = 0;
  // The first line of the file at `path` ("-": standard input); a file that cannot be opened is
  // a failure with its errno.
  virtual host::LineOutcome firstLineOf(const std::string& path, SecretLine& line) = 0;
};

}  // namespace varko
