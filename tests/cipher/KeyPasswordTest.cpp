#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "cipher/KeyPassword.h"

namespace varko {
namespace {

TEST(KeyPassword, PlainLettersAndDigitsWhereTheyAreFewEnoughElseTheShortestTypableText) {
  struct Case {
    int keyNumber;
    std::optional<std::string> password;
  };
  const Case cases[] = {
      {0, ""},  // the empty line
      {1, std::nullopt},
      {32, std::nullopt},  // a lone blank is dropped: the empty answer
      {33, "!"},           // below "0": the one character there is
      {34, std::nullopt},  // a lone double quote is an empty quoted answer
      {44, std::nullopt},  // a lone comma is two answers
      {47, "/"},
      {48, "0"},
      {67, "C"},
      {127, "O0"},       // not the house sign
      {224, "zf"},       // not alpha, which the keyboard ignores
      {240, "zv"},       // not the triple bar
      {253, "zS0"},      // not the small two
      {777, "zzzzzw0"},  // seven letters, not two squares, the infinity sign and "!"
      {16 * 'z', std::string(16, 'z')},
      {16 * 'z' + 1, std::string(7, '\xFE') + "\xAF"},  // eight characters, not seventeen
      {27474, std::string(108, '\xFE') + "*"},
      // 101 characters would need one of code 253: the fewest typable ones are 102.
      {254 * 100 + 253, std::string(100, '\xFE') + "\xDC!"},
      {254 * 255, std::string(255, '\xFE')},  // the largest that typable characters reach
      {254 * 255 + 1, std::nullopt},
      {largestKeyNumber, std::nullopt},  // 255 characters of code 255, which shows as a blank
  };
  for (const Case& c : cases) EXPECT_EQ(typablePasswordOf(c.keyNumber), c.password) << c.keyNumber;
}

}  // namespace
}  // namespace varko
