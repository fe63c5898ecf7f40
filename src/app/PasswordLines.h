#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/SecretLine.h"
#include "host/system/PasswordInput.h"

namespace varko {

// The terminal asked for a password, unseen, for as long as the object lives.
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
  // The terminal to ask on; nullptr when the process has none.
  virtual std::unique_ptr<PasswordPrompt> openPrompt() = 0;
  // The first line of the file at `path` ("-": standard input); a file that cannot be opened is
  // a failure with its errno.
  virtual host::LineOutcome firstLineOf(const std::string& path, SecretLine& line) = 0;
};

}  // namespace varko
