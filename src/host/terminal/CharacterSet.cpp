/*
 * Picks a terminal's character set from its locale name and translates between Unicode characters
 * and that set's bytes. Both directions share one table of the eight bytes where Latin9 departs
 * from Latin1; any other byte of the two sets equals its code point.
 */
#include "host/terminal/CharacterSet.h"

#include <algorithm>
#include <cctype>

#include "host/terminal/Cp437.h"

namespace varko::host {
namespace {

// Names as nl_langinfo gives them, lower case and without '-' or '_'.
struct NamedSet {
  std::string_view name;
  CharacterSet set;
};
constexpr NamedSet namedSets[] = {
    {"utf8", CharacterSet::Utf8},
    {"iso88591", CharacterSet::Latin1},
    {"iso885915", CharacterSet::Latin9},
};

// Where ISO 8859-15 differs from ISO 8859-1, which is Unicode's first 256 characters.
struct Latin9Byte {
  std::uint8_t byte;
  char32_t character;
};
constexpr Latin9Byte latin9Bytes[] = {
    {0xA4, U'\u20AC'}, {0xA6, U'\u0160'}, {0xA8, U'\u0161'}, {0xB4, U'\u017D'},
    {0xB8, U'\u017E'}, {0xBC, U'\u0152'}, {0xBD, U'\u0153'}, {0xBE, U'\u0178'},
};

constexpr char unshown = '?';

// Makes spellings compare equal: "ISO-8859-15" and "iso8859_15" both become "iso885915".
std::string normalised(std::string_view name) {
  std::string result;
  for (const char c : name) {
    if (c != '-' && c != '_')
      result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return result;
}

}  // namespace

CharacterSet characterSetNamed(std::string_view name) {
  const std::string key = normalised(name);
  const auto* found = std::find_if(std::begin(namedSets), std::end(namedSets),
                                   [&](const NamedSet& n) { return n.name == key; });
  return found != std::end(namedSets) ? found->set : CharacterSet::Utf8;
}

char32_t characterOfByte(CharacterSet set, std::uint8_t byte) {
  if (set == CharacterSet::Latin9) {
    for (const Latin9Byte& entry : latin9Bytes) {
      if (entry.byte == byte) return entry.character;
    }
  }
  return byte;
}

void appendEncoded(std::string& out, CharacterSet set, char32_t character) {
  if (set == CharacterSet::Utf8) {
    appendUtf8(out, character);
    return;
  }
  if (character < 0x80) {
    out += static_cast<char>(character);
    return;
  }
  if (set == CharacterSet::Latin9) {
    // Searched before the range test below, which would refuse the euro sign: U+20AC lies above
    // 0xFF, yet Latin9 has it as byte 0xA4.
    for (const Latin9Byte& entry : latin9Bytes) {
      if (entry.character == character) {
        out += static_cast<char>(entry.byte);
        return;
      }
    }
  }
  // The round trip catches the characters Latin9 gave up: U+00A4 is below 0x100, but byte 0xA4
  // reads back as U+20AC, so a question mark is written.
  const bool inSet =
      character < 0x100 && characterOfByte(set, static_cast<std::uint8_t>(character)) == character;
  out += inSet ? static_cast<char>(character) : unshown;
}

}  // namespace varko::host
