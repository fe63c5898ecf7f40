#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/terminal/CharacterSet.h"

namespace varko::host {

// The set's usual name: "UTF-8", "ISO-8859-1", "ISO-8859-15".
std::string_view nameOf(CharacterSet set);

// The characters of a text written in `set`; nothing when its bytes are no text of that set.
std::optional<std::u32string> charactersOf(std::string_view bytes, CharacterSet set);

// Code page 437 text as it shows in `set`, on one line: each code as its glyph, the control
// codes (0 to 31 and 127) as the Unicode pictures of control characters (in UTF-8) or in caret
// notation (^M). A glyph that `set` lacks shows as "?".
std::string visibleText(std::string_view cp437, CharacterSet set);
// Code page 437 text written in `set`, glyph for glyph; nothing when `set` lacks one of them.
std::optional<std::string> textIn(std::string_view cp437, CharacterSet set);

}  // namespace varko::host
