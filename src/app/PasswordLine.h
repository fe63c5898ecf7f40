#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cipher/PasswordTransform.h"
#include "host/terminal/Cp437Text.h"

namespace varko {

// The longest line the password prompt takes.
inline constexpr std::size_t longestPasswordLine = 255;

// Why a line longer than longestPasswordLine is refused.
std::string tooLongForThePrompt();

// The key number of a password line, or why the password prompt would not take that line.
struct LineKey {
  std::optional<KeyNumber> key;
  // Says why without a word of the password: where, not which, a character is.
  std::string refusal;
};

// A line written in `set` (typed at a terminal, or the first line of a file; a carriage
// return before its end is a line end), taken as the password prompt takes the same line
// typed at it: each character as its code page 437 code, then the answer rule. So the same
// typed text gives the same key number as in the dialogue.
LineKey keyNumberOfLine(std::string_view line, host::CharacterSet set);

}  // namespace varko
