#pragma once

#include <string_view>

#include "base/SecretLine.h"

namespace varko::host {

// How reading a password line went; `error` is the errno of a failed read.
struct LineOutcome {
  enum class Kind { Line, NoLine, TooLong, Failed };
  Kind kind = Kind::Failed;
  int error = 0;
};

// The first line of `fd`, without its line feed, into `line`; a last line without one counts.
// NoLine for input that ends at once, TooLong when no line ends within the room of `line`.
LineOutcome readFirstLine(int fd, SecretLine& line);

// The controlling terminal, asked for a password unseen.
class HiddenPrompt {
 public:
  // Opens /dev/tty; std::system_error when the process has none.
  HiddenPrompt();
  ~HiddenPrompt();
  HiddenPrompt(const HiddenPrompt&) = delete;
  HiddenPrompt& operator=(const HiddenPrompt&) = delete;

  // Writes `prompt` to the terminal, reads one line with echo off and ends the line there.
  // The terminal has its settings back when this returns, and also when a signal ends the
  // process meanwhile; whatever was typed beyond the line is discarded. The signals must be
  // armed (armSignals).
  LineOutcome ask(std::string_view prompt, SecretLine& line);

 private:
  int fd_;
};

}  // namespace varko::host
