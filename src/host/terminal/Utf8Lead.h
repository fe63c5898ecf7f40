#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace varko::host {

// A lead byte of UTF-8: how many continuation bytes follow and the range the first of them must
// lie in, so that overlong forms, surrogates and code points beyond U+10FFFF are refused. The
// later continuation bytes lie in 0x80..0xBF.
struct Utf8Lead {
  std::uint8_t first, last;
  int continuations;
  std::uint8_t lowest, highest;

  // The lead's own bits of the code point.
  char32_t bitsOf(std::uint8_t lead) const { return lead & (0x7F >> (continuations + 1)); }
};

inline constexpr Utf8Lead utf8Leads[] = {
    {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F}, {0xEE, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

// Nothing for a byte that begins no character of more than one byte.
constexpr std::optional<Utf8Lead> utf8LeadOf(std::uint8_t byte) {
  for (const Utf8Lead& lead : utf8Leads) {
    if (byte >= lead.first && byte <= lead.last) return lead;
  }
  return std::nullopt;
}

struct Utf8Character {
  char32_t character;
  std::size_t length;  // in bytes
};

// The character that `bytes` begin with, as the standard defines UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF); nothing when they begin none, or are empty.
constexpr std::optional<Utf8Character> firstUtf8Character(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const auto byte = static_cast<std::uint8_t>(bytes.front());
  if (byte < 0x80) return Utf8Character{byte, 1};
  const std::optional<Utf8Lead> lead = utf8LeadOf(byte);
  if (!lead || bytes.size() <= static_cast<std::size_t>(lead->continuations)) return std::nullopt;
  char32_t character = lead->bitsOf(byte);
  for (int k = 1; k <= lead->continuations; ++k) {
    const auto next = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(k)]);
    const bool first = k == 1;
    if (next < (first ? lead->lowest : 0x80) || next > (first ? lead->highest : 0xBF)) {
      return std::nullopt;
    }
    character = (character << 6) | (next & 0x3F);
  }
  return Utf8Character{character, static_cast<std::size_t>(lead->continuations) + 1};
}

}  // namespace varko::host
