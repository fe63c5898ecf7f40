#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varko::host {

// The character sets that a terminal or a text of this host may be written in.
enum class CharacterSet { Utf8, Latin1, Latin9 };

// The set a locale's codeset name stands for ("UTF-8", "ISO-8859-1", "ISO-8859-15"). Any other
// name, the C or POSIX locale's plain ASCII included, is taken as UTF-8: the terminals of such
// systems nearly always speak it.
CharacterSet characterSetNamed(std::string_view codeset);
// The set's usual name: "UTF-8", "ISO-8859-1", "ISO-8859-15".
std::string_view nameOf(CharacterSet set);

// The characters of a text in `set`; nothing when its bytes are not a text of that set.
std::optional<std::u32string> charactersOf(std::string_view bytes, CharacterSet set);

// Code page 437 text as it shows in `set`, on one line: each code as its glyph, the control
// codes (0 to 31 and 127) as the Unicode pictures of control characters (in UTF-8) or in caret
// notation (^M). A glyph that `set` lacks shows as "?".
std::string visibleText(std::string_view cp437, CharacterSet set);
// Code page 437 text written in `set`, glyph for glyph; nothing when `set` lacks one of them.
std::optional<std::string> textIn(std::string_view cp437, CharacterSet set);

}  // namespace varko::host
