/*
 * Tests how a locale's character set name is mapped to one of three sets and how characters are
 * turned into bytes and back in them. The first test goes through names, the second through chosen
 * characters and then the upper half of both single-byte sets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/CharacterSet.h"

namespace varko::host {
namespace {

TEST(CharacterSet, TheLocalesNameChoosesTheSet) {
  struct Case {
    const char* name;
    CharacterSet set;
  };
  // Case and separators do not count, but the whole number does: ISO-8859-1 is the beginning of
  // ISO-8859-15 and yet another set. A name that fits none, such as KOI8-R, gives Utf8.
  const std::vector<Case> cases = {
      {"UTF-8", CharacterSet::Utf8},
      {"utf8", CharacterSet::Utf8},
      {"ISO-8859-1", CharacterSet::Latin1},
      {"ISO-8859-15", CharacterSet::Latin9},
      {"iso_8859_15", CharacterSet::Latin9},
      {"ANSI_X3.4-1968", CharacterSet::Utf8},  // C, POSIX
      {"ASCII", CharacterSet::Utf8},
      {"KOI8-R", CharacterSet::Utf8},
      {"", CharacterSet::Utf8},
  };
  for (const Case& c : cases) EXPECT_EQ(characterSetNamed(c.name), c.set) << c.name;
}

TEST(CharacterSet, CharactersBothWays) {
  struct Case {
    char32_t character;
    std::string utf8, latin1, latin9;
  };
  // Byte A4 is the currency sign in Latin1 and the euro sign in Latin9, so each set writes the
  // other's character as a question mark.
  const std::vector<Case> cases = {
      {U'a', "a", "a", "a"},
      {U'\u00DF', "\xC3\x9F", "\xDF", "\xDF"},
      {U'\u00A4', "\xC2\xA4", "\xA4", "?"},  // currency sign
      {U'\u20AC', "\xE2\x82\xAC", "?", "\xA4"},
      {U'\u0153', "\xC5\x93", "?", "\xBD"},
      {U'\u2591', "\xE2\x96\x91", "?", "?"},
  };
  for (const Case& c : cases) {
    std::string utf8, latin1, latin9;
    appendEncoded(utf8, CharacterSet::Utf8, c.character);
    appendEncoded(latin1, CharacterSet::Latin1, c.character);
    appendEncoded(latin9, CharacterSet::Latin9, c.character);
    EXPECT_EQ(utf8, c.utf8) << int(c.character);
    EXPECT_EQ(latin1, c.latin1) << int(c.character);
    EXPECT_EQ(latin9, c.latin9) << int(c.character);
  }
  // Each byte is decoded and encoded again and must come back: A4 in Latin9 becomes U+20AC and
  // then A4. A byte without a character of its own would come back as something else.
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const auto b = static_cast<std::uint8_t>(byte);
    std::string latin1, latin9;
    appendEncoded(latin1, CharacterSet::Latin1, characterOfByte(CharacterSet::Latin1, b));
    appendEncoded(latin9, CharacterSet::Latin9, characterOfByte(CharacterSet::Latin9, b));
    EXPECT_EQ(latin1, std::string(1, static_cast<char>(b))) << byte;
    EXPECT_EQ(latin9, std::string(1, static_cast<char>(b))) << byte;
  }
}

}  // namespace
}  // namespace varko::host
