#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace varko::host {

// The Unicode character of a code page 437 glyph (code 0 is a blank, 1 to 31 and 127 the
// PC's pictures).
char32_t glyphOf(std::uint8_t code);

// The code page 437 code of a typed or named Unicode character: ASCII 32 to 126 as itself,
// the characters of codes 127 (the house) to 255 as their codes; nothing for any other
// character, the pictures of the control codes 1 to 31 included.
std::optional<std::uint8_t> cp437Of(char32_t character);

void appendUtf8(std::string& out, char32_t character);

}  // namespace varko::host
