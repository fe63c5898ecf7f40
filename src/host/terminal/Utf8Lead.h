#pragma once

#include <cstdint>
#include <optional>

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

}  // namespace varko::host
