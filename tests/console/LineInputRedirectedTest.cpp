#include <gtest/gtest.h>

#include <string>

#include "console/Console.h"
#include "console/LineInputFixture.h"
#include "errors/RunError.h"

namespace varko {
namespace {

using test::LineInputSetup;
using test::ScriptedKeys;

constexpr Redirection inputRedirected{false, true};
constexpr Redirection outputRedirected{true, false};
constexpr Redirection bothRedirected{false, false};

// Bytes of a redirected standard input are all there at once.
struct WithBytes : LineInputSetup {
  WithBytes(Redirection redirection, std::string_view bytes)
      : LineInputSetup(redirection, {}, ScriptedKeys::Typing::Ahead) {
    keys.type(bytes);
  }
};

bool blankScreen(const LineInputSetup& s) {
  for (int row = 1; row <= s.console.screen().rows(); ++row) {
    if (!s.row(row).empty()) return false;
  }
  return true;
}

TEST(RedirectedInput, LinesEndedByCarriageReturnAndLineFeed) {
  WithBytes s(inputRedirected, "ab\r\ncd\r\n");
  EXPECT_EQ(s.console.readLine(""), "ab");
  EXPECT_EQ(s.console.readLine(""), "cd");
  EXPECT_EQ(s.row(1), "ab");
  EXPECT_EQ(s.row(2), "cd");
  EXPECT_EQ(s.cursorRow(), 3);
}

TEST(RedirectedOutput, TakesTheLineAndALineEndAndRestartsTheColumnCount) {
  WithBytes s(outputRedirected, "notes\r");
  s.console.writeText(std::string(75, '.'));
  EXPECT_EQ(s.console.readLine(""), "notes");
  s.console.writeText(std::string(80, 'x'));
  EXPECT_EQ(s.output.bytes(), std::string(75, '.') + "notes\r\n" + std::string(80, 'x'));
}

TEST(RedirectedInput, SingleKeyReadTakesTheLineFeedAfterALine) {
  WithBytes s(inputRedirected, "ab\r\nE");
  EXPECT_EQ(s.console.readLine(""), "ab");
  EXPECT_EQ(s.console.readKey(), "\n");
  EXPECT_EQ(s.console.readKey(), "E");
}

TEST(RedirectedInput, SingleKeyReadReturnsEveryByteUnchanged) {
  WithBytes s(inputRedirected, std::string("\0\xFD\xE0\xF0\x03", 5));
  EXPECT_EQ(s.console.readKey(), std::string(1, '\0'));
  EXPECT_EQ(s.console.readKey(), "\xFD");
  EXPECT_EQ(s.console.readKey(), "\xE0");
  EXPECT_EQ(s.console.readKey(), "\xF0");
  EXPECT_EQ(s.console.readKey(), "\x03");
}

TEST(RedirectedInput, EndInTheSingleKeyReadEndsTheRun) {
  WithBytes s(inputRedirected, "");
  EXPECT_THROW(s.console.readKey(), KeysRanOut);
}

TEST(RedirectedInput, LineWithoutItsCarriageReturnIsInputPastEndOfFile) {
  WithBytes s(inputRedirected, "ab\r\ncd");
  EXPECT_EQ(s.console.readLine(""), "ab");
  try {
    s.console.readLine("");
    FAIL() << "the line input returned";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), 62);
  }
  EXPECT_EQ(s.row(2), "cd");
  EXPECT_EQ(s.cursorColumn(), 3);
}

TEST(RedirectedInput, ZeroEntersTheCharacter254AndByte254IsRefused) {
  WithBytes s(inputRedirected, std::string("\0a\xFE\xE0\xF0\xFD\r", 7));
  EXPECT_EQ(s.console.readLine(""),
            "\xFE"
            "a\xE0\xF0\xFD");
  EXPECT_EQ(s.display.bells(), 1);
}

TEST(RedirectedInput, BytesPastTheLimitAreRefusedWithOneBell) {
  // 15 groups of 16 make 240 characters; of the 16th, the first 15 fit.
  WithBytes s(inputRedirected, std::string(256, 'x') + "\r");
  EXPECT_EQ(s.console.readLine(""), std::string(255, 'x'));
  s.console.present();  // the last group was entered at Enter
  EXPECT_EQ(s.display.bells(), 1);

  WithBytes fits(inputRedirected, std::string(250, 'x') + "\r");
  EXPECT_EQ(fits.console.readLine(""), std::string(250, 'x'));
  EXPECT_EQ(fits.display.bells(), 0);
}

TEST(RedirectedInput, ByteThatIsNoCharacterEntersTheGroup) {
  WithBytes s(inputRedirected, "abc\bd\r");
  EXPECT_EQ(s.console.readLine(""), "abd");
}

TEST(RedirectedOutput, AcceptedLineGoesToTheStreamAndIsEndedOnTheScreen) {
  LineInputSetup s(outputRedirected);
  s.keys.type("notes\r");
  EXPECT_EQ(s.console.readLine("> "), "notes");
  EXPECT_EQ(s.output.bytes(), "> notes\r\n");
  // The echo still goes to the screen.
  EXPECT_EQ(s.row(1), "notes");
  EXPECT_EQ(s.cursorRow(), 2);
}

TEST(RedirectedOutput, HiddenLineSendsOnlyItsLineEnd) {
  LineInputSetup s(outputRedirected);
  s.keys.type("secret\r");
  EXPECT_EQ(s.console.readHiddenLine("> "), "secret");
  EXPECT_EQ(s.output.bytes(), "> \r\n");
  EXPECT_TRUE(blankScreen(s));
  EXPECT_EQ(s.cursorRow(), 2);
}

TEST(RedirectedOutput, RedoFromStartGoesToTheStream) {
  LineInputSetup s(outputRedirected);
  s.keys.type("a,b\rx\r");
  EXPECT_EQ(s.console.readLine(""), "x");
  EXPECT_EQ(s.output.bytes(), "a,b\r\n\r\nRedo from start\r\nx\r\n");
}

TEST(BothRedirected, NothingIsDisplayedWhileEditing) {
  WithBytes s(bothRedirected, "notes\r\n");
  EXPECT_EQ(s.console.readLine("> "), "notes");
  EXPECT_EQ(s.output.bytes(), "> notes\r\n");
  EXPECT_TRUE(blankScreen(s));
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.cursorColumn(), 1);
  for (const auto& frame : s.display.frames()) {
    EXPECT_EQ(frame.cursorShape, CursorShape::Hidden);
  }
}

TEST(BothRedirected, PasswordNeverReachesTheStream) {
  WithBytes s(bothRedirected, "secret\r\n");
  EXPECT_EQ(s.console.readHiddenLine(""), "secret");
  EXPECT_EQ(s.output.bytes(), "\r\n");
  EXPECT_TRUE(blankScreen(s));
}

}  // namespace
}  // namespace varko
