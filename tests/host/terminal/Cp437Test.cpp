#include <gtest/gtest.h>

#include "host/terminal/Cp437.h"

namespace varko::host {
namespace {

// What can be typed: every character from the blank up, the house (127) included.
TEST(Cp437, EveryCodeFrom32ComesBackFromItsGlyph) {
  for (int code = 32; code < 256; ++code) {
    EXPECT_EQ(cp437Of(glyphOf(static_cast<std::uint8_t>(code))), code) << code;
  }
}

TEST(Cp437, GlyphsAndUtf8OfTheProgramsOwnCharacters) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {225, "\xC3\x9F"}, {132, "\xC3\xA4"},    {0, " "}, {1, "\xE2\x98\xBA"}, {127, "\xE2\x8C\x82"},
      {'A', "A"},        {176, "\xE2\x96\x91"}};
  for (const auto& [code, utf8] : cases) {
    std::string out;
    appendUtf8(out, glyphOf(code));
    EXPECT_EQ(out, utf8) << int{code};
  }
  EXPECT_FALSE(cp437Of(U'\u20AC').has_value());  // the euro sign has no code
  EXPECT_FALSE(cp437Of(U'\u263A').has_value());  // pictures of control codes are not typed
}

}  // namespace
}  // namespace varko::host
