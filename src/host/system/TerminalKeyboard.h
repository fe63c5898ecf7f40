#pragma once

#include <optional>

#include "host/system/Terminal.h"
#include "host/terminal/KeyDecoder.h"
#include "seams/KeyInput.h"

namespace varko::host {

// The keyboard of the run: the bytes the terminal sends, decoded into PC key presses by when
// they arrived, so that an Esc typed ahead a while before the next key is Esc, whenever the
// program comes to read it. A window size change met while waiting is handed to the terminal at
// once.
class TerminalKeyboard final : public KeyInput {
 public:
  TerminalKeyboard(Terminal& terminal, CharacterSet characters);

  // Nothing once the terminal has hung up.
  std::optional<KeyPress> nextKey() override;
  // A lone Esc that waits for its timeout counts as a key waiting.
  bool keyWaiting() override;
  void discardTypeahead() override;

  // Takes in what is typed until the monotonic clock reaches `moment` (a pause of the program):
  // the keys stay for the reads that follow.
  void readUntil(double moment);

 private:
  enum class Wait { Input, TimedOut, Ended };
  Wait await(std::optional<double> deadline);
  bool resizeHandled();
  // An Esc or escape sequence that has waited its timeout since the last byte is complete.
  void completeTimedOut(double now);
  void readAvailable();
  void endOfInput();

  Terminal& terminal_;
  KeyDecoder decoder_;
  double lastArrival_ = 0;  // when the last bytes were read
  bool ended_ = false;
};

}  // namespace varko::host
