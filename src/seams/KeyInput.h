#pragma once

#include <optional>

#include "seams/KeyPress.h"

namespace varko {

// Where key presses come from: the keyboard, or the bytes of a redirected standard input.
class KeyInput {
 public:
  virtual ~KeyInput() = default;
  // Waits for the next key press; nothing when the input has ended.
  virtual std::optional<KeyPress> nextKey() = 0;
  // Whether a key press is already waiting, without waiting for one.
  virtual bool keyWaiting() = 0;
  // Throws away every key typed ahead.
  virtual void discardTypeahead() = 0;
};

}  // namespace varko
