/*
 * Checks how one raw password line, in a given character set, becomes a key number or a refusal
 * with a reason. A single table drives the test: each row's bytes go through keyNumberOfLine, and
 * the result is compared with a sum of code page 437 codes or with a fragment of the refusal text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/PasswordLine.h"

namespace varko {
namespace {

using host::CharacterSet;

// The loop variable is unsigned so that codes above 127 add their full value where plain char is
// signed: "caf" and code 0x82 give 99 + 97 + 102 + 130 = 428.
int sumOf(std::string_view codes) {
  int sum = 0;
  for (const unsigned char c : codes) sum += c;
  return sum;
}

struct Case {
  std::string line;
  CharacterSet set;
  std::optional<int> key;  // nothing: refused
  // The default lets rows that expect a key stop after three values. A refused row has to fill it
  // in, or the search below would accept whatever reason came back.
  std::string refusal{};   // part of the reason, when refused
};

// The key number is that of the answer that the prompt takes from the same typed line.
TEST(PasswordLine, TheKeyOfTheSameLineTypedAtThePrompt) {
  // Opening quotes are dropped and protect what follows, so " a,b " keeps its blanks and comma: 32
  // + 97 + 44 + 98 + 32 = 303. Quotes further in count as characters, 34 each. Literals break
  // before an "e" because a hex escape would otherwise swallow it as another digit.
  const std::vector<Case> cases = {
      {"secret", CharacterSet::Utf8, 646},
      {"secret\r", CharacterSet::Utf8, 646},  // a CR LF line end
      {"  secret  ", CharacterSet::Utf8, 646},
      {"", CharacterSet::Utf8, 0},
      {"   ", CharacterSet::Utf8, 0},
      {"\"\"", CharacterSet::Utf8, 0},
      {"\" a,b \"", CharacterSet::Utf8, sumOf(" a,b ")},
      {"\"abc", CharacterSet::Utf8, sumOf("abc")},
      {"a\"b\"", CharacterSet::Utf8, sumOf("a\"b\"")},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       CharacterSet::Utf8,
       sumOf("Gr\x81\xE1"
             "e")},
      {"Gr\xFC\xDF"
       "e",
       CharacterSet::Latin1,
       sumOf("Gr\x81\xE1"
             "e")},
      {"caf\xE9", CharacterSet::Latin9, sumOf("caf\x82")},
      {"\xE2\x96\xA0", CharacterSet::Utf8, 254},         // U+25A0, the square of code 254
      {"\x01\x04\x1A", CharacterSet::Utf8, 1 + 4 + 26},  // Ctrl-A, Ctrl-D, Ctrl-Z are characters
      {std::string(255, '\xA0'), CharacterSet::Latin1, 255 * 255},  // no-break space: code 255
      {std::string(255, 'z'), CharacterSet::Utf8, 255 * 'z'},
      {std::string(256, 'z'), CharacterSet::Utf8, std::nullopt, "longer than the 255 characters"},
      {"a,b", CharacterSet::Utf8, std::nullopt, "Redo from start"},
      {"\"a\" b", CharacterSet::Utf8, std::nullopt, "Redo from start"},
      {"ab\bc", CharacterSet::Utf8, std::nullopt, "character 3 is a control character"},
      {"\tsecret", CharacterSet::Utf8, std::nullopt, "character 1 is a control character"},
      {"\x7F", CharacterSet::Utf8, std::nullopt, "character 1 is a control character"},
      {"ok\r\r", CharacterSet::Utf8, std::nullopt, "character 3 is a control character"},
      {"\xCE\xB1", CharacterSet::Utf8, std::nullopt, "character 1 is one that the password"},
      {"\xA4", CharacterSet::Latin9, std::nullopt, "character 1 has no code page 437 code"},
      {"x\xE2\x82\xAC", CharacterSet::Utf8, std::nullopt, "character 2 has no code page 437"},
      {"caf\xE9", CharacterSet::Utf8, std::nullopt, "not valid UTF-8 text"},
      {"\xC0\xAF", CharacterSet::Utf8, std::nullopt, "not valid UTF-8 text"},      // overlong
      {"\xED\xA0\x80", CharacterSet::Utf8, std::nullopt, "not valid UTF-8 text"},  // surrogate
      {"\xF4\x90\x80\x80", CharacterSet::Utf8, std::nullopt, "not valid UTF-8 text"},
      {"\xC3", CharacterSet::Utf8, std::nullopt, "not valid UTF-8 text"},  // cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    const LineKey key = keyNumberOfLine(c.line, c.set);
    // Fatal on a mismatch, because the branch below dereferences key.key on the strength of the
    // expected value alone.
    ASSERT_EQ(key.key.has_value(), c.key.has_value()) << key.refusal;
    if (c.key) {
      EXPECT_EQ(*key.key, static_cast<KeyNumber>(*c.key));
    } else {
      EXPECT_NE(key.refusal.find(c.refusal), std::string::npos) << key.refusal;
    }
  }
}

}  // namespace
}  // namespace varko
