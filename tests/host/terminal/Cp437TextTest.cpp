#include <gtest/gtest.h>

#include <string>

#include "host/terminal/Cp437Text.h"

namespace varko::host {
namespace {

TEST(Cp437Text, TextsReadInEachSet) {
  EXPECT_EQ(charactersOf("\xA4\xBD\xE9", CharacterSet::Latin1), U"\u00A4\u00BD\u00E9");
  EXPECT_EQ(charactersOf("\xA4\xBD\xE9", CharacterSet::Latin9), U"\u20AC\u0153\u00E9");
  EXPECT_EQ(charactersOf("\xE2\x82\xAC\xC3\xA9", CharacterSet::Utf8), U"\u20AC\u00E9");
  EXPECT_EQ(charactersOf("caf\xE9", CharacterSet::Utf8), std::nullopt);
}

// Control codes stay visible on the one line; a glyph that the set lacks is a question mark
// in a preview, and no text at all where it must be typed as shown.
TEST(Cp437Text, CodePageTextAsEachSetShowsIt) {
  const std::string text = "A\r\n\x7F\x01\x82\xDB?";  // é, a full block, a question mark
  EXPECT_EQ(visibleText(text, CharacterSet::Utf8), "A\u240D\u240A\u2421\u2401\u00E9\u2588?");
  EXPECT_EQ(visibleText(text, CharacterSet::Latin1), "A^M^J^?^A\xE9??");
  EXPECT_EQ(textIn("caf\x82?", CharacterSet::Latin9), "caf\xE9?");
  EXPECT_EQ(textIn("\xFE", CharacterSet::Utf8), "\u25A0");
  EXPECT_EQ(textIn("\xFE", CharacterSet::Latin1), std::nullopt);
}

}  // namespace
}  // namespace varko::host
