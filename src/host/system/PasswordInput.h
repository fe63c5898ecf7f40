#pragma once

#include <string_view>

#include "base/SecretLine.h"
#include "host/terminal/HiddenLineEditor.h"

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

// The controlling terminal, asked for a password unseen. From the first question to the end of
// the object's life the terminal shows nothing typed at it, so that a password typed again while
// the run goes on is not shown; at the end it gets its settings back and what was typed and not
// read is thrown away, so that the shell never runs it. The signals must be armed (armSignals),
// and give the terminal back the same way when they end the process.
class HiddenPrompt {
 public:
  // Opens /dev/tty; std::system_error when the process has none.
  HiddenPrompt();
  ~HiddenPrompt();
  HiddenPrompt(const HiddenPrompt&) = delete;
  HiddenPrompt& operator=(const HiddenPrompt&) = delete;

  // Writes `prompt` to the terminal, reads one line and ends the line there; whatever was typed
  // beyond the line is discarded. The line is edited here (HiddenLineEditor), so a suspend (Ctrl-Z)
  // keeps what was typed from the shell, and the way on draws the prompt again.
  LineOutcome ask(std::string_view prompt, SecretLine& line);

 private:
  // Takes the terminal for the prompts: the errno when it cannot.
  int hold();
  LineOutcome readLine(SecretLine& line);

  int fd_;
  bool held_ = false;
  LineEditingKeys keys_{};
};

}  // namespace varko::host
