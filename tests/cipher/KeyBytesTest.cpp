#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cipher/KeyBytes.h"
#include "cipher/Keystream.h"

namespace varko {
namespace {

constexpr std::int64_t run = KeyBytes::runLength;
constexpr std::int64_t period = Keystream::period;

std::vector<std::uint8_t> stepByStep(Keystream generator, std::int64_t count) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  for (auto& byte : bytes) {
    generator.step();
    byte = generator.keyByte();
  }
  return bytes;
}

std::size_t mismatches(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  std::size_t count = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) count += a[i] != b[i];
  return count;
}

// The shifts between runs depend on the starting state's low bits: starts that differ there.
TEST(KeyBytes, EqualTheGeneratorsBytesAcrossRunsAndPastThePeriod) {
  for (const std::uint32_t start : {0x000000u, 0x000001u, 0x00003Fu, 0xC39EC3u, 0xFFFFFFu}) {
    Keystream generator;
    generator.reseed(start);
    const std::int64_t count = period + 3 * run + 100;
    const std::vector<std::uint8_t> expected = stepByStep(generator, count);

    const KeyBytes keyBytes(generator, count);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count), 0);
    keyBytes.xorInto(0, bytes);
    EXPECT_EQ(mismatches(bytes, expected), 0u) << std::hex << start;

    // A stretch that begins inside a run and crosses into the next period.
    const std::int64_t index = period - 5 * 64;
    std::vector<std::uint8_t> stretch(run + 1000, 0);
    keyBytes.xorInto(index, stretch);
    const std::vector<std::uint8_t> slice(expected.begin() + index,
                                          expected.begin() + index + run + 1000);
    EXPECT_EQ(mismatches(stretch, slice), 0u) << std::hex << start;
  }
}

// A stretch may begin anywhere: each byte keeps the shift of its own place in the period.
TEST(KeyBytes, StretchesThatBeginOffTheGroupsOfShifts) {
  Keystream generator;
  generator.reseed(0x12345);
  const std::int64_t count = 4 * run;
  const std::vector<std::uint8_t> expected = stepByStep(generator, count);
  const KeyBytes keyBytes(generator, count);
  for (const std::int64_t index :
       {std::int64_t{1}, std::int64_t{63}, std::int64_t{65}, run - 1, run + 7, 2 * run + 129}) {
    std::vector<std::uint8_t> stretch(run + 100, 0);
    keyBytes.xorInto(index, stretch);
    const std::vector<std::uint8_t> slice(expected.begin() + index,
                                          expected.begin() + index + run + 100);
    EXPECT_EQ(mismatches(stretch, slice), 0u) << index;
  }
}

TEST(KeyBytes, FewerThanARunForAShortFile) {
  Keystream generator;
  generator.reseed(0x7F);
  const KeyBytes keyBytes(generator, 10);
  std::vector<std::uint8_t> bytes(10, 0xFF);
  keyBytes.xorInto(0, bytes);
  std::vector<std::uint8_t> expected = stepByStep(generator, 10);
  for (auto& byte : expected) byte ^= 0xFF;
  EXPECT_EQ(bytes, expected);
}

}  // namespace
}  // namespace varko
