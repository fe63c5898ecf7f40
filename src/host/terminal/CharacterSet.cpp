#include "host/terminal/CharacterSet.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/Wipe.h"
#include "host/terminal/Cp437.h"

namespace varko::host {
namespace {

struct NamedSet {
  std::string_view name;  // upper case, without "-" and "_"
  CharacterSet set;
};

constexpr std::array<NamedSet, 4> namedSets = {{
    {"UTF8", CharacterSet::Utf8},
    {"ISO88591", CharacterSet::Latin1},
    {"ISO885915", CharacterSet::Latin9},
    {"LATIN1", CharacterSet::Latin1},
}};

// The eight places where ISO-8859-15 differs from ISO-8859-1.
struct Latin9Place {
  std::uint8_t byte;
  char32_t character;
};
constexpr std::array<Latin9Place, 8> latin9Places = {{
    {0xA4, U'\u20AC'},
    {0xA6, U'\u0160'},
    {0xA8, U'\u0161'},
    {0xB4, U'\u017D'},
    {0xB8, U'\u017E'},
    {0xBC, U'\u0152'},
    {0xBD, U'\u0153'},
    {0xBE, U'\u0178'},
}};

// Where the control pictures begin (U+2400 is the picture of code 0); U+2421 is that of 127.
constexpr char32_t controlPictures = U'\u2400';
constexpr char32_t deletePicture = U'\u2421';
constexpr std::uint8_t deleteCode = 127;

char32_t latin9Character(std::uint8_t byte) {
  const auto place = std::find_if(latin9Places.begin(), latin9Places.end(),
                                  [byte](const Latin9Place& p) { return p.byte == byte; });
  return place == latin9Places.end() ? char32_t{byte} : place->character;
}

std::optional<std::uint8_t> latin9Byte(char32_t character) {
  const auto place =
      std::find_if(latin9Places.begin(), latin9Places.end(),
                   [character](const Latin9Place& p) { return p.character == character; });
  if (place != latin9Places.end()) return place->byte;
  if (character > 0xFF || latin9Character(static_cast<std::uint8_t>(character)) != character) {
    return std::nullopt;
  }
  return static_cast<std::uint8_t>(character);
}

// UTF-8 as the standard defines it: no overlong forms, no surrogates, nothing past U+10FFFF.
bool decodeUtf8(std::string_view bytes, std::u32string& characters) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    std::size_t length;
    char32_t c;
    if (lead < 0x80) {
      length = 1, c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<std::uint8_t>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < shortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    characters += c;
    i += length;
  }
  return true;
}

// Appends the character as `set` writes it; false, with nothing appended, when it lacks it.
bool appendIn(std::string& out, char32_t character, CharacterSet set) {
  std::optional<std::uint8_t> byte;
  switch (set) {
    case CharacterSet::Utf8:
      appendUtf8(out, character);
      return true;
    case CharacterSet::Latin1:
      if (character <= 0xFF) byte = static_cast<std::uint8_t>(character);
      break;
    case CharacterSet::Latin9:
      byte = latin9Byte(character);
      break;
  }
  if (byte) out += static_cast<char>(*byte);
  return byte.has_value();
}

}  // namespace

CharacterSet characterSetNamed(std::string_view codeset) {
  std::string key;
  for (const char c : codeset) {
    if (c != '-' && c != '_') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const auto named = std::find_if(namedSets.begin(), namedSets.end(),
                                  [&key](const NamedSet& n) { return n.name == key; });
  return named == namedSets.end() ? CharacterSet::Utf8 : named->set;
}

std::string_view nameOf(CharacterSet set) {
  switch (set) {
    case CharacterSet::Utf8:
      return "UTF-8";
    case CharacterSet::Latin1:
      return "ISO-8859-1";
    case CharacterSet::Latin9:
      return "ISO-8859-15";
  }
  return "UTF-8";
}

std::optional<std::u32string> charactersOf(std::string_view bytes, CharacterSet set) {
  // Never more characters than bytes: the text is not moved while it grows, and what was
  // decoded of a text that turns out not to be one is wiped, since it may be a password.
  std::u32string characters;
  characters.reserve(bytes.size());
  if (set == CharacterSet::Utf8) {
    if (decodeUtf8(bytes, characters)) return characters;
    wipeBytes(characters.data(), characters.size() * sizeof(char32_t));
    return std::nullopt;
  }
  for (const char byte : bytes) {
    const auto code = static_cast<std::uint8_t>(byte);
    characters += set == CharacterSet::Latin9 ? latin9Character(code) : char32_t{code};
  }
  return characters;
}

std::string visibleText(std::string_view cp437, CharacterSet set) {
  std::string out;
  for (const char byte : cp437) {
    const auto code = static_cast<std::uint8_t>(byte);
    const bool control = code < 32 || code == deleteCode;
    if (!control) {
      if (!appendIn(out, glyphOf(code), set)) out += '?';
    } else if (set == CharacterSet::Utf8) {
      appendUtf8(out, code == deleteCode ? deletePicture : controlPictures + code);
    } else {
      // Sets without the pictures show the caret notation instead: ^M, ^J, ^?.
      out += '^';
      out += static_cast<char>(code ^ 0x40);
    }
  }
  return out;
}

std::optional<std::string> textIn(std::string_view cp437, CharacterSet set) {
  std::string out;
  for (const char byte : cp437) {
    if (!appendIn(out, glyphOf(static_cast<std::uint8_t>(byte)), set)) return std::nullopt;
  }
  return out;
}

}  // namespace varko::host
