#include "host/terminal/Cp437Text.h"

#include <cstdint>
#include <optional>

#include "base/Wipe.h"
#include "host/terminal/Cp437.h"
#include "host/terminal/Utf8Lead.h"

namespace varko::host {
namespace {

// Where the control pictures begin (U+2400 is the picture of code 0); U+2421 is that of 127.
constexpr char32_t controlPictures = U'\u2400';
constexpr char32_t deletePicture = U'\u2421';
constexpr std::uint8_t deleteCode = 127;

bool decodeUtf8(std::string_view bytes, std::u32string& characters) {
  while (!bytes.empty()) {
    const std::optional<Utf8Character> next = firstUtf8Character(bytes);
    if (!next) return false;
    characters += next->character;
    bytes.remove_prefix(next->length);
  }
  return true;
}

// Appends the glyph as `set` writes it; false, with nothing appended, when the set lacks it.
bool appendGlyph(std::string& out, std::uint8_t code, CharacterSet set) {
  const char32_t glyph = glyphOf(code);
  std::string encoded;
  appendEncoded(encoded, set, glyph);
  if (encoded == "?" && glyph != U'?') return false;
  out += encoded;
  return true;
}

}  // namespace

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
    characters += characterOfByte(set, static_cast<std::uint8_t>(byte));
  }
  return characters;
}

std::string visibleText(std::string_view cp437, CharacterSet set) {
  std::string out;
  for (const char byte : cp437) {
    const auto code = static_cast<std::uint8_t>(byte);
    const bool control = code < 32 || code == deleteCode;
    if (!control) {
      if (!appendGlyph(out, code, set)) out += '?';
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
    if (!appendGlyph(out, static_cast<std::uint8_t>(byte), set)) return std::nullopt;
  }
  return out;
}

}  // namespace varko::host
