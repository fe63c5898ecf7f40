#include <gtest/gtest.h>

#include <source_location>
#include <string>

#include "console/Console.h"
#include "console/LineInputFixture.h"
#include "errors/RunError.h"

namespace varko {
namespace {

using test::LineInputSetup;
using test::ScriptedKeys;

const std::string enter = "\r";
const std::string ctrlC = "\x03";
const std::string home = "\x0b";
const std::string right = "\x1c";

TEST(LineInput, EmptyAndBlankLinesGiveTheEmptyAnswer) {
  LineInputSetup s;
  s.keys.type(enter + "    " + enter);
  EXPECT_EQ(s.console.readLine(""), "");
  EXPECT_EQ(s.console.readLine(""), "");
  EXPECT_EQ(s.row(3), "");
  EXPECT_EQ(s.cursorRow(), 3);
}

TEST(LineInput, RedoFromStartAtTheFileNamePrompt) {
  LineInputSetup s;
  s.fileNameScreen();
  s.keys.type("a,b" + enter + "notes" + enter);
  EXPECT_EQ(s.console.readLine(""), "notes");
  EXPECT_EQ(s.row(2), "  Filename : a,b");
  EXPECT_EQ(s.row(3), "");
  EXPECT_EQ(s.row(4), "Redo from start");
  EXPECT_EQ(s.row(5), "notes");
  EXPECT_EQ(s.cursorRow(), 6);
  EXPECT_EQ(s.cursorColumn(), 1);
  EXPECT_EQ(s.console.screen().cell(4, 1).attribute, 9);
}

TEST(LineInput, RedoFromStartRepeatsThePromptGivenToTheHiddenLine) {
  LineInputSetup s;
  s.console.clearScreen();
  s.console.writeLine("");
  s.console.writeLine("  Option not available until v1.1");
  s.console.writeLine("");
  s.console.setColours(15, 0);
  s.keys.type("se,cret" + enter + "\"se,cret\"" + enter);
  EXPECT_EQ(s.console.readHiddenLine("  Enter a password : "), "se,cret");
  EXPECT_EQ(s.row(4), "  Enter a password :");
  EXPECT_EQ(s.row(5), "");
  EXPECT_EQ(s.row(6), "Redo from start");
  EXPECT_EQ(s.row(7), "  Enter a password :");
  EXPECT_EQ(s.row(8), "");
  EXPECT_EQ(s.cursorRow(), 8);
  EXPECT_EQ(s.cursorColumn(), 1);
}

TEST(LineInput, RedoFromStartAfterAPromptWrittenByTheDialogue) {
  LineInputSetup s;
  s.console.clearScreen();
  s.console.writeLine("");
  s.console.writeText("  Enter a password : ");
  s.keys.type("a,b" + enter + "pw" + enter);
  EXPECT_EQ(s.console.readHiddenLine(""), "pw");
  EXPECT_EQ(s.row(2), "  Enter a password :");
  EXPECT_EQ(s.row(3), "");
  EXPECT_EQ(s.row(4), "Redo from start");
  EXPECT_EQ(s.row(5), "");
  EXPECT_EQ(s.cursorRow(), 6);
}

TEST(LineInput, RedoFromStartHasNoLimit) {
  LineInputSetup s;
  s.keys.type("a,b" + enter + "\"a\"b" + enter + "ok" + enter);
  EXPECT_EQ(s.console.readLine("? "), "ok");
  EXPECT_EQ(s.row(3), "Redo from start");
  EXPECT_EQ(s.row(4), "? \"a\"b");
  EXPECT_EQ(s.row(6), "Redo from start");
  EXPECT_EQ(s.row(7), "? ok");
}

// However the keys came (typed slowly, or pasted in one write or in two), at the limit the
// characters that fit are entered, shown or hidden, and the rest refused with a bell.
TEST(LineInput, AtTheLimitTheCharactersThatFitAreEnteredHoweverTheyCame) {
  const std::string line = std::string(250, 'x') + "abcdefghij";
  struct Case {
    const char* name;
    ScriptedKeys::Typing typing;
    std::size_t pauseAt;  // 0: none
  };
  const Case cases[] = {{"slowly", ScriptedKeys::Typing::Slowly, 0},
                        {"one write", ScriptedKeys::Typing::Ahead, 0},
                        {"two writes", ScriptedKeys::Typing::Ahead, 250},
                        {"split at the limit", ScriptedKeys::Typing::Ahead, 255}};
  for (const bool hidden : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (hidden ? ", hidden" : ", shown"));
      LineInputSetup s({}, {}, c.typing);
      if (c.pauseAt == 0) {
        s.keys.type(line);
      } else {
        s.keys.type(line.substr(0, c.pauseAt)).pause().type(line.substr(c.pauseAt));
      }
      s.keys.pause().type(enter);
      EXPECT_EQ(hidden ? s.console.readHiddenLine("") : s.console.readLine(""),
                std::string(250, 'x') + "abcde");
      EXPECT_GE(s.display.bells(), 1);
      EXPECT_EQ(s.row(4), hidden ? "" : std::string(10, 'x') + "abcde");
    }
  }
}

TEST(LineInput, KeysTypedAheadAreShownOncePerGroup) {
  LineInputSetup s({}, {}, ScriptedKeys::Typing::Ahead);
  s.keys.type("abc").pause().type(enter);
  EXPECT_EQ(s.console.readLine(""), "abc");
  // While the gathered characters wait, the line shows nothing of them.
  ASSERT_EQ(s.display.frames().size(), 4u);
  EXPECT_EQ(s.display.frames()[2].rowText(1), "");
  EXPECT_EQ(s.display.frames()[3].rowText(1), "abc");
}

TEST(LineInput, BreakShowsTheLineAndEndsWithTheCursorAtItsEnd) {
  LineInputSetup s;
  s.fileNameScreen();
  s.keys.type("abcdef" + home + right + ctrlC);
  EXPECT_THROW(s.console.readLine(""), BreakPressed);
  EXPECT_EQ(s.row(2), "  Filename : abcdef");
  EXPECT_EQ(s.cursorRow(), 2);
  EXPECT_EQ(s.cursorColumn(), 20);
}

TEST(LineInput, BreakEntersTheCharactersStillGathered) {
  LineInputSetup s({}, {}, ScriptedKeys::Typing::Ahead);
  s.fileNameScreen();
  s.keys.type("ab").pressScan(scan::CtrlBreak);
  EXPECT_THROW(s.console.readLine(""), BreakPressed);
  EXPECT_EQ(s.row(2), "  Filename : ab");
  EXPECT_EQ(s.cursorColumn(), 16);
}

TEST(LineInput, BreakInTheHiddenLineLeavesTheCursorAfterThePrompt) {
  LineInputSetup s;
  s.keys.type("secret" + home + ctrlC);
  EXPECT_THROW(s.console.readHiddenLine("  Enter a password : "), BreakPressed);
  EXPECT_EQ(s.row(1), "  Enter a password :");
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.cursorColumn(), 22);
}

TEST(LineInput, EndOfInputRaisesInputPastEndOfFileAtTheCall) {
  LineInputSetup s;
  s.fileNameScreen();
  s.keys.type("abc" + home);
  const std::source_location here = std::source_location::current();
  try {
    s.console.readLine("", here);
    FAIL() << "the line input returned";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), 62);
    EXPECT_EQ(error.location(), ErrorLocation::of(here));
  }
  EXPECT_EQ(s.row(2), "  Filename : abc");
  EXPECT_EQ(s.cursorColumn(), 17);
}

TEST(LineInput, CursorRightAtTheEndMakesABlankThatTheAnswerDrops) {
  LineInputSetup s;
  s.keys.type("ab" + right + enter + "ab" + right + "c" + enter);
  EXPECT_EQ(s.console.readLine(""), "ab");
  EXPECT_EQ(s.console.readLine(""), "ab c");
}

TEST(LineInput, NoReadDiscardsKeysTypedAhead) {
  LineInputSetup s({}, {}, ScriptedKeys::Typing::Ahead);
  s.keys.type("one" + enter + "two" + enter + "k");
  EXPECT_EQ(s.console.readLine(""), "one");
  EXPECT_EQ(s.console.readLine(""), "two");
  EXPECT_EQ(s.console.readKey(), "k");
  EXPECT_EQ(s.keys.discards(), 0);
}

}  // namespace
}  // namespace varko
