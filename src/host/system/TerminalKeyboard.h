#pragma once

#include <optional>

#include "host/system/Terminal.h"
#include "host/terminal/KeyDecoder.h"
#include "seams/KeyInput.h"

namespace varko::host {

// The keyboard of the run: the bytes the terminal sends, decoded into PC key presses. A window
// size change met while waiting is handed to the terminal at once.
class TerminalKeyboard final : public KeyInput {
 public:
  explicit TerminalKeyboard(Terminal& terminal);

  // Nothing once the terminal has hung up.
  std::optional<KeyPress> nextKey() override;
  // A lone Esc that waits for its timeout counts as a key waiting.
  bool keyWaiting() override;
  void discardTypeahead() override;

 private:
  bool waitForInput(int timeoutMilliseconds);
  bool readableNow();
  void readAvailable();
  void endOfInput();

  Terminal& terminal_;
  KeyDecoder decoder_;
  bool ended_ = false;
};

}  // namespace varko::host
