#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "cipher/PasswordTransform.h"

namespace varko {
namespace {

TEST(KeyNumber, EmptyPasswordIsPositiveZero) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(keyNumberOf("")), 0u);
}

TEST(KeyNumber, SumsTheCodes) {
  struct Case {
    std::string password;
    float key;
  };
  const Case cases[] = {
      {"a", 97.0f},         {"abc", 294.0f},
      {"\x80", 128.0f},  // codes 128 to 255 count as unsigned
      {"\xFF\x01", 256.0f}, {std::string(255, '\xFF'), 65025.0f},  // the largest sum, still exact
  };
  for (const Case& c : cases) EXPECT_EQ(keyNumberOf(c.password), c.key) << c.password.size();
}

TEST(KeyNumber, ReorderedPasswordsHaveTheSameKey) {
  EXPECT_EQ(keyNumberOf("secret\xE9"), keyNumberOf("\xE9terces"));
}

}  // namespace
}  // namespace varko
