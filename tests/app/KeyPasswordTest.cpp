#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cipher/KeyPassword.h"
#include "cipher/PasswordTransform.h"
#include "console/AnswerRule.h"
#include "host/terminal/Cp437.h"

namespace varko {
namespace {

TEST(KeyPassword, ShortestTypableText) {
  struct Case {
    int keyNumber;
    std::optional<std::string> password;
  };
  const Case cases[] = {
      {0, ""},  // the empty line
      {1, std::nullopt},
      {32, std::nullopt},  // a lone blank is dropped: the empty answer
      {33, "!"},
      {34, std::nullopt},  // a lone double quote is an empty quoted answer
      {44, std::nullopt},  // a lone comma is two answers
      {67, "C"},           // two characters cannot make it ("!" and a double quote)
      {127, "\x7F"},       // the house sign, typed as U+2302
      {254, "\xFE"},
      {255, "\xDE!"},
      {27474, std::string(108, '\xFE') + "*"},
      {254 * 255, std::string(255, '\xFE')},  // the largest that visible characters reach
      {254 * 255 + 1, std::nullopt},
      {largestKeyNumber, std::nullopt},  // 255 characters of code 255, which shows as a blank
  };
  for (const Case& c : cases) EXPECT_EQ(typablePasswordOf(c.keyNumber), c.password) << c.keyNumber;
}

// The codes that a UTF-8 terminal can enter and that show as something other than a blank,
// less the two that the answer rule acts on wherever they stand.
std::vector<int> visibleTypableCodes() {
  std::vector<int> codes;
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = host::glyphOf(static_cast<std::uint8_t>(code));
    if (host::cp437Of(glyph) != code || glyph == U' ' || glyph == U'\u00A0') continue;
    if (code == '"' || code == ',') continue;
    codes.push_back(code);
  }
  return codes;
}

TEST(KeyPassword, EveryKeyNumberGetsAShortestPasswordOrNone) {
  // The fewest characters of those codes that sum to each key number, by dynamic programming.
  constexpr int unreachable = 1 << 20;
  const std::vector<int> codes = visibleTypableCodes();
  std::vector<int> fewest(largestKeyNumber + 1, unreachable);
  fewest[0] = 0;
  for (int sum = 1; sum <= largestKeyNumber; ++sum) {
    for (const int code : codes) {
      if (code <= sum) fewest[sum] = std::min(fewest[sum], fewest[sum - code] + 1);
    }
  }

  for (int keyNumber = 0; keyNumber <= largestKeyNumber; ++keyNumber) {
    const std::optional<std::string> password = typablePasswordOf(keyNumber);
    if (fewest[keyNumber] > 255) {
      ASSERT_FALSE(password) << keyNumber;
      continue;
    }
    ASSERT_TRUE(password) << keyNumber;
    ASSERT_EQ(static_cast<int>(password->size()), fewest[keyNumber]) << keyNumber;
    ASSERT_EQ(keyNumberOf(*password), static_cast<float>(keyNumber));
    for (const char c : *password) {
      ASSERT_TRUE(std::ranges::binary_search(codes, static_cast<unsigned char>(c))) << keyNumber;
    }
    ASSERT_EQ(answerOf(*password), *password) << keyNumber;
  }
}

}  // namespace
}  // namespace varko
