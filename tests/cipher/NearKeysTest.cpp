#include <gtest/gtest.h>

#include <algorithm>

#include "cipher/NearKeys.h"
#include "cipher/TextFixtures.h"
#include "support/fakes/ReferenceKeystream.h"

namespace varko {
namespace {

// Near keys give key bytes that differ only in their top three bits, and key 2k gives those of
// key k with the top bit flipped where both lie in octaves that share an exponent byte.
TEST(NearKeys, DifferOnlyInTheTopBitsOfEveryKeyByte) {
  struct Case {
    int keyNumber;
    int twin;  // the key whose bytes differ in the top bit alone; 0 for none
  };
  const Case cases[] = {{2, 4}, {10000, 20000}, {200, 400}, {5000, 2500}, {40000, 0}, {65025, 0}};
  constexpr std::size_t checked = 4096;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyNumber);
    const std::vector<int> near = nearKeysOf(c.keyNumber);
    EXPECT_EQ(std::count(near.begin(), near.end(), c.keyNumber), 0);
    if (c.twin != 0) {
      EXPECT_EQ(std::count(near.begin(), near.end(), c.twin), 1);
    }
    const test::ReferenceKeystream own(test::passwordOfKey(c.keyNumber), checked);
    for (const int other : near) {
      const test::ReferenceKeystream theirs(test::passwordOfKey(other), checked);
      for (std::size_t i = 0; i < checked; ++i) {
        const int difference = own.at(i) ^ theirs.at(i);
        ASSERT_EQ(difference & 0x1F, 0) << "key " << other << " at " << i;
        if (other == c.twin) {
          ASSERT_EQ(difference, 0x80) << "at " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace varko
