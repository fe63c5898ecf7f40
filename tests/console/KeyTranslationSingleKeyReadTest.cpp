/*
 * Checks the read of one key, which returns a one-character string. The tests queue key presses in
 * the fixture and call readKey on its console, looking at the result and at what the display
 * showed meanwhile.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/Console.h"
#include "support/fixtures/LineInputFixture.h"

namespace varko {
namespace {

using test::LineInputSetup;

class SingleKeyRead : public testing::Test {
 protected:
  LineInputSetup s;
};

TEST_F(SingleKeyRead, ReturnsTheCharacterOrCodeZero) {
  // Code 3 comes back as a character and does not break the run. The three keys without a
  // character each give a string holding one zero byte, not an empty one.
  s.keys.type("p\r\x03").pressScan(scan::Left).pressScan(scan::CtrlBreak).pressScan(scan::F1);
  EXPECT_EQ(s.console.readKey(), "p");
  EXPECT_EQ(s.console.readKey(), "\r");
  EXPECT_EQ(s.console.readKey(), "\x03");
  EXPECT_EQ(s.console.readKey(), std::string(1, '\0'));
  EXPECT_EQ(s.console.readKey(), std::string(1, '\0'));
  EXPECT_EQ(s.console.readKey(), std::string(1, '\0'));
}

TEST_F(SingleKeyRead, SkipsIgnoredKeys) {
  // A single call passes over all the ignored keys and returns the first one that counts.
  s.keys.pressScan(scan::AltEnter).type("\xFD\xE0\xF0").pressScan(scan::CtrlUp).type("x");
  EXPECT_EQ(s.console.readKey(), "x");
}

TEST_F(SingleKeyRead, ShowsNothingAndLeavesTheCursor) {
  s.console.setCursor(1, 28);
  s.keys.type("E");
  // Counted beforehand, to show that the read itself put up a new frame.
  const std::size_t first = s.display.frames().size();
  EXPECT_EQ(s.console.readKey(), "E");
  EXPECT_EQ(s.row(1), "");
  EXPECT_EQ(s.cursorColumn(), 28);
  ASSERT_GT(s.display.frames().size(), first);
  EXPECT_EQ(s.display.lastFrame().cursorShape, CursorShape::Hidden);
}

TEST_F(SingleKeyRead, EndOfInputEndsTheRun) {
  // With no key queued the read throws instead of returning an empty string.
  EXPECT_THROW(s.console.readKey(), KeysRanOut);
}

}  // namespace
}  // namespace varko
