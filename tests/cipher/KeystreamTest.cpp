#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "cipher/Keystream.h"

namespace varko {
namespace {

constexpr std::uint32_t mask = 0xFFFFFF;

// The generator's recurrence written out in 64-bit arithmetic, independent of the class.
std::uint32_t stepped(std::uint32_t state) {
  return static_cast<std::uint32_t>((std::uint64_t{state} * 16598013 + 12820163) % 16777216);
}

// reseed with a pattern below 2^24 sets the state to it.
Keystream at(std::uint32_t state) {
  Keystream k;
  k.reseed(state);
  return k;
}

float valueOf(std::uint32_t state) {
  return static_cast<float>(state) / 16777216.0f;
}

TEST(KeystreamStep, KnownStates) {
  struct Case {
    std::uint32_t from, to;
  };
  for (const Case c : {Case{0, 0xC39EC3}, Case{1, 0xC0E2C0}, Case{0xFFFFFF, 0xC65AC6}}) {
    Keystream k = at(c.from);
    k.step();
    EXPECT_EQ(k.state(), c.to) << std::hex << c.from;
  }
}

TEST(KeystreamStep, FirstFiveStatesAndKeyBytesFromZero) {
  const std::uint32_t states[] = {0xC39EC3, 0x5B8E7A, 0x1B5B55, 0xB520C4, 0x0C4C77};
  const std::uint8_t keyBytes[] = {195, 91, 27, 181, 12};
  Keystream k = at(0);
  for (int i = 0; i < 5; ++i) {
    k.step();
    EXPECT_EQ(k.state(), states[i]) << i;
    EXPECT_EQ(k.keyByte(), keyBytes[i]) << i;
  }
}

TEST(KeystreamValue, IsStateOverTwoToThe24Exactly) {
  Keystream k = at(0);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(k.value()), 0u);  // +0.0
  k.step();
  EXPECT_EQ(std::bit_cast<std::uint32_t>(k.value()), 0x3F439EC3u);
  EXPECT_EQ(k.value(), 0.7641412615776062f);
  EXPECT_EQ(at(0xFFFFFF).value(), 1.0f - 0x1p-24f);
  EXPECT_EQ(k.state(), 0xC39EC3u);  // value leaves the state alone
}

TEST(KeystreamValue, KeyByteIsFloorOfValueTimes256) {
  for (std::uint32_t state : {0u, 0xFFFFu, 0x10000u, 0x7FFFFFu, 0xC39EC3u, 0xFFFFFFu}) {
    const Keystream k = at(state);
    EXPECT_EQ(k.keyByte(), static_cast<std::uint8_t>(k.value() * 256.0f)) << std::hex << state;
  }
}

TEST(KeystreamReseed, TakesLowBitsPlusTopByteWithoutCarry) {
  struct Case {
    std::uint32_t pattern, state;
  };
  for (const Case c : {Case{0x80FFFFFF, 0x7F}, Case{0xFFFFFFFF, 0xFE}, Case{0xFF800000, 0x8000FF},
                       Case{0x80000000, 0x80}, Case{0xC2C80000, 0xC800C2}}) {
    Keystream k = at(0x123456);
    k.reseed(c.pattern);
    EXPECT_EQ(k.state(), c.state) << std::hex << c.pattern;
  }
}

// What a draw does is chosen by the argument's bit pattern alone, never by its numeric value.
TEST(KeystreamDraw, ActionFollowsThePattern) {
  enum class Action { repeat, step, reseed };
  struct Case {
    std::uint32_t pattern;
    Action action;
    std::uint32_t reseeded;  // the state the reseed sets, before its step
  };
  const Case cases[] = {
      {0x00000000, Action::repeat, 0},         // +0
      {0x0000FFFF, Action::repeat, 0},         // largest pattern with a zero high half
      {0x00010000, Action::step, 0},           // smallest pattern with a non-zero high half
      {0x3F800000, Action::step, 0},           // 1.0, the transform's per-byte argument
      {0x7F800000, Action::step, 0},           // +infinity
      {0x7FC00000, Action::step, 0},           // a positive NaN
      {0x80000000, Action::reseed, 0x80},      // -0: its high half is 0x8000
      {0x80FFFFFF, Action::reseed, 0x7F},      // carry out of bit 23 dropped
      {0xFFFFFFFF, Action::reseed, 0xFE},      // a negative NaN
      {0xFF800000, Action::reseed, 0x8000FF},  // -infinity
  };
  for (const Case& c : cases) {
    for (std::uint32_t before : {0u, 0xC39EC3u}) {
      Keystream k = at(before);
      const float value = k.draw(std::bit_cast<float>(c.pattern));
      const std::uint32_t expected = c.action == Action::repeat ? before
                                     : c.action == Action::step ? stepped(before)
                                                                : stepped(c.reseeded);
      EXPECT_EQ(k.state(), expected) << std::hex << c.pattern << " from " << before;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(value),
                std::bit_cast<std::uint32_t>(valueOf(expected)))
          << std::hex << c.pattern << " from " << before;
    }
  }
}

TEST(KeystreamDraw, ReseedFrom80FFFFFFEndsIn685946) {
  Keystream k;
  k.draw(std::bit_cast<float>(0x80FFFFFFu));
  EXPECT_EQ(k.state(), 0x685946u);
}

// The step is a bijection, so a first return after 2^24 steps means every state was visited.
TEST(KeystreamPeriod, FirstReturnToZeroAfterTwoToThe24Steps) {
  Keystream k = at(0);
  std::uint64_t steps = 0;
  do {
    k.step();
    ++steps;
  } while (k.state() != 0 && steps <= Keystream::period);
  EXPECT_EQ(steps, std::uint64_t{1} << 24);
}

TEST(KeystreamFill, EqualsRepeatedStepAndKeyByte) {
  struct Case {
    std::uint32_t start;
    std::size_t count;
  };
  // Around the lane width and past a whole period, where the bytes repeat.
  const Case cases[] = {{0, 0},     {0, 1},           {0xFFFFFF, 31}, {7, 32},
                        {0x80, 33}, {0xABCDEF, 1000}, {0x7F, 100003}, {0x5B8E7A, (1u << 24) + 77}};
  for (const Case& c : cases) {
    Keystream bulk = at(c.start);
    std::vector<std::uint8_t> bytes(c.count);
    bulk.fillKeyBytes(bytes);

    Keystream single = at(c.start);
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < c.count; ++i) {
      single.step();
      mismatches += bytes[i] != single.keyByte();
    }
    EXPECT_EQ(mismatches, 0u) << "start " << std::hex << c.start << ", " << std::dec << c.count;
    EXPECT_EQ(bulk.state(), single.state())
        << "start " << std::hex << c.start << ", " << std::dec << c.count;
  }
}

}  // namespace
}  // namespace varko
