#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varko::host {

// What the terminal's bytes mean: UTF-8, or one of the one-byte sets of Western Europe.
enum class CharacterSet { Utf8, Latin1, Latin9 };

// The set a locale's character set name (nl_langinfo(CODESET)) names. Plain ASCII, the C and
// POSIX locale's set, is taken as UTF-8, which the terminals of such systems nearly always speak;
// so is every set not known here.
CharacterSet characterSetNamed(std::string_view name);

// Appends the bytes that show `character` on a terminal of `set`; a character the set lacks is
// shown as a question mark.
void appendEncoded(std::string& out, CharacterSet set, char32_t character);

// The character that a byte of 128 or more stands for in a one-byte set.
char32_t characterOfByte(CharacterSet set, std::uint8_t byte);

}  // namespace varko::host
