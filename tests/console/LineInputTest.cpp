/*
 * Drives Console::readLine and readHiddenLine with scripted keys and checks the answer, the rows,
 * the cursor and the bells. Each test sets up the screen, queues all its keys and then reads,
 * since the read takes its keys from that queue. Typing slowly or ahead decides whether characters
 * arrive singly or gathered in groups, and several tests show that the result stays the same while
 * the frames differ. Refused answers, break keys and the end of input are covered with the screen
 * they leave behind, because the dialogue goes on from that cursor position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <source_location>
#include <string>
#include <vector>

#include "console/Console.h"
#include "errors/RunError.h"
#include "support/fixtures/CaseName.h"
#include "support/fixtures/LineInputFixture.h"
#include "support/fixtures/ScreenTestSupport.h"

namespace varko {
namespace {

using test::Cursor;
using test::cursorOf;
using test::LineInputSetup;
using Line = test::LineInputSetup::Line;
using test::ScriptedKeys;

// These three are characters and can be joined into typed strings. Codes 11 and 28 are the ones
// TextScreen takes as cursor home and cursor right.
const std::string enter = "\r";
const std::string home = "\x0b";
const std::string right = "\x1c";
// The break keys are pressed as KeyPress values with a character and a scan code. Ctrl+Break has
// character 0 and is known by its scan code alone.
constexpr KeyPress ctrlC{0x03, 0};
constexpr KeyPress ctrlBreak{0, scan::CtrlBreak};

// Four blanks count as an empty answer because blanks around an answer are dropped. Each Enter
// still ends its row, so two reads from row 1 leave the cursor on row 3.
TEST(LineInput, EmptyAndBlankLinesGiveTheEmptyAnswer) {
  LineInputSetup s;
  s.keys.type(enter + "    " + enter);
  EXPECT_EQ(s.console.readLine(""), "");
  EXPECT_EQ(s.console.readLine(""), "");
  EXPECT_EQ(s.row(3), "");
  EXPECT_EQ(s.cursorRow(), 3);
}

// What stands on the screen before a line input.
void nothing(LineInputSetup&) {}
// Wraps the fixture's method, since the cases hold a plain function pointer and a member function
// does not fit one.
void fileNameScreen(LineInputSetup& s) {
  s.fileNameScreen();
}
// The password screen after the notice of the other method, in the password's colours.
void noticeScreen(LineInputSetup& s) {
  // Leaves the cursor at the start of row 4: an empty row, the notice and another empty row come
  // before it. The colours are set last, so they apply to the prompt and the message but not to
  // the notice.
  s.console.clearScreen();
  s.console.writeLine("");
  s.console.writeLine("  Option not available until v1.1");
  s.console.writeLine("");
  s.console.setColours(15, 0);
}
// The password screen with the prompt written by the dialogue, not given to the line input.
void promptWritten(LineInputSetup& s) {
  // The prompt takes 21 columns and the cursor waits in column 22 of row 2. The line input knows
  // nothing of this text and so cannot repeat it after a refused answer.
  s.console.clearScreen();
  s.console.writeLine("");
  s.console.writeText("  Enter a password : ");
}

struct RedoCase {
  const char* name;
  // Runs before the keys are queued and puts the screen into its starting state.
  void (*before)(LineInputSetup&);
  std::string keys;
  Line line;
  std::string prompt;
  std::string answer;
  std::vector<std::string> rows;  // the rows shown at the end (LineInputSetup::shownRows)
  Cursor cursor;
  std::uint8_t redoAttribute;  // "Redo from start" takes the colours of the moment
};

void PrintTo(const RedoCase& c, std::ostream* out) {
  *out << c.name;
}

class RedoFromStart : public ::testing::TestWithParam<RedoCase> {};

// The read returns only after a good answer, so the keys of a case must end with one; the refused
// answers before it are seen through the rows.
TEST_P(RedoFromStart, RepeatsThePromptOnTheLinesBelowUntilAnAnswerIsGood) {
  const RedoCase& c = GetParam();
  LineInputSetup s;
  c.before(s);
  s.keys.type(c.keys);
  EXPECT_EQ(s.read(c.line, c.prompt), c.answer);
  EXPECT_EQ(s.shownRows(), c.rows);
  EXPECT_EQ(cursorOf(s.console.screen()), c.cursor);
  // The message's row is worked out from the expected rows: index 3 in the list is screen row 4.
  // The assertion keeps a case without the message from asking for a cell below its rows. With
  // several messages the first one is checked.
  const auto redo = std::find(c.rows.begin(), c.rows.end(), "Redo from start");
  ASSERT_NE(redo, c.rows.end());
  const int redoRow = static_cast<int>(redo - c.rows.begin()) + 1;
  EXPECT_EQ(s.console.screen().cell(redoRow, 1).attribute, c.redoAttribute);
}

// An answer is refused for a comma outside quotes or for text after a closing quote, as in "a"b; a
// quoted comma is taken and the quotes are dropped. Each refusal leaves an empty row and the
// message, then the given prompt comes again. At the file name, "a,b" is on row 2, the message on
// row 4 and "notes" on row 5, without a prompt because none was given, so the cursor ends on row
// 6. Without a limit, two refusals take rows 1 to 6 and "ok" stands on row 7.
INSTANTIATE_TEST_SUITE_P(
    Prompts, RedoFromStart,
    ::testing::Values(RedoCase{"AtTheFileNamePrompt",
                               fileNameScreen,
                               "a,b" + enter + "notes" + enter,
                               Line::Shown,
                               "",
                               "notes",
                               {"", "  Filename : a,b", "", "Redo from start", "notes"},
                               {6, 1},
                               9},
                      RedoCase{"RepeatingThePromptGivenToTheHiddenLine",
                               noticeScreen,
                               "se,cret" + enter + "\"se,cret\"" + enter,
                               Line::Hidden,
                               "  Enter a password : ",
                               "se,cret",
                               {"", "  Option not available until v1.1", "", "  Enter a password :",
                                "", "Redo from start", "  Enter a password :"},
                               {8, 1},
                               15},
                      RedoCase{"AfterAPromptWrittenByTheDialogue",
                               promptWritten,
                               "a,b" + enter + "pw" + enter,
                               Line::Hidden,
                               "",
                               "pw",
                               {"", "  Enter a password :", "", "Redo from start"},
                               {6, 1},
                               7},
                      RedoCase{"WithoutLimit",
                               nothing,
                               "a,b" + enter + "\"a\"b" + enter + "ok" + enter,
                               Line::Shown,
                               "? ",
                               "ok",
                               {"? a,b", "", "Redo from start", "? \"a\"b", "", "Redo from start",
                                "? ok"},
                               {8, 1},
                               7}),
    test::CaseName());

// However the keys came (typed slowly, or pasted in one write or in two), at the limit the
// characters that fit are entered, shown or hidden, and the rest refused with a bell.
TEST(LineInput, AtTheLimitTheCharactersThatFitAreEnteredHoweverTheyCame) {
  // These are 260 characters against a limit of 255, so "abcde" fits and "fghij" is refused.
  const std::string line = std::string(250, 'x') + "abcdefghij";
  struct Case {
    const char* name;
    ScriptedKeys::Typing typing;
    std::size_t pauseAt;  // 0: none
  };
  // A pause at 250 lets the limit fall inside the second write; at 255 the first write fills the
  // line exactly and the whole second write is refused.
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
      // The pause sets Enter apart from the characters, so that it is not part of their write.
      s.keys.pause().type(enter);
      EXPECT_EQ(hidden ? s.console.readHiddenLine("") : s.console.readLine(""),
                std::string(250, 'x') + "abcde");
      // The number of bells may vary with the way the keys were grouped, so one is enough here.
      EXPECT_GE(s.display.bells(), 1);
      // Three full rows of 80 hold 240 characters. Row 4 gets the other 15: ten of the 250 and the
      // five letters that fit.
      EXPECT_EQ(s.row(4), hidden ? "" : std::string(10, 'x') + "abcde");
    }
  }
}

TEST(LineInput, KeysTypedAheadAreShownOncePerGroup) {
  LineInputSetup s({}, {}, ScriptedKeys::Typing::Ahead);
  // The pause ends the group before Enter, so the frame with the whole group can be seen on its
  // own.
  s.keys.type("abc").pause().type(enter);
  EXPECT_EQ(s.console.readLine(""), "abc");
  // While the gathered characters wait, the line shows nothing of them.
  ASSERT_EQ(s.display.frames().size(), 4u);
  // Frame 2 is drawn while "abc" is still gathered, and frame 3 shows all three characters
  // together. The count is asserted first because these indexes must exist.
  EXPECT_EQ(s.display.frames()[2].rowText(1), "");
  EXPECT_EQ(s.display.frames()[3].rowText(1), "abc");
}

struct BreakCase {
  const char* name;
  ScriptedKeys::Typing typing;
  void (*before)(LineInputSetup&);
  std::string keys;
  // Kept apart from the typed string because a break key is a KeyPress and not a character.
  KeyPress breakKey;
  Line line;
  std::string prompt;
  std::vector<std::string> rows;
  Cursor cursor;
};

void PrintTo(const BreakCase& c, std::ostream* out) {
  *out << c.name;
}

class BreakInTheLine : public ::testing::TestWithParam<BreakCase> {};

// BreakPressed leaves the read without an answer, yet the screen must already be in its final
// state when it is thrown, so rows and cursor are checked afterwards.
TEST_P(BreakInTheLine, EndsTheInputWithTheLineShown) {
  const BreakCase& c = GetParam();
  LineInputSetup s({}, {}, c.typing);
  c.before(s);
  s.keys.type(c.keys).press(c.breakKey);
  EXPECT_THROW(s.read(c.line, c.prompt), BreakPressed);
  EXPECT_EQ(s.shownRows(), c.rows);
  EXPECT_EQ(cursorOf(s.console.screen()), c.cursor);
}

// The file name prompt takes 13 columns, so typing starts in column 14: six characters bring the
// cursor to column 20, although home and right had moved it away, and the two gathered ones bring
// it to column 16. For the hidden line the cursor returns to column 22, right behind the 21
// columns of the prompt, and so does not give away the password's length.
INSTANTIATE_TEST_SUITE_P(Lines, BreakInTheLine,
                         ::testing::Values(
                             // The whole line stays shown and the cursor goes to its end.
                             BreakCase{"ShowsTheLineWithTheCursorAtItsEnd",
                                       ScriptedKeys::Typing::Slowly,
                                       fileNameScreen,
                                       "abcdef" + home + right,
                                       ctrlC,
                                       Line::Shown,
                                       "",
                                       {"", "  Filename : abcdef"},
                                       {2, 20}},
                             BreakCase{"EntersTheCharactersStillGathered",
                                       ScriptedKeys::Typing::Ahead,
                                       fileNameScreen,
                                       "ab",
                                       ctrlBreak,
                                       Line::Shown,
                                       "",
                                       {"", "  Filename : ab"},
                                       {2, 16}},
                             BreakCase{"InTheHiddenLineLeavesTheCursorAfterThePrompt",
                                       ScriptedKeys::Typing::Slowly,
                                       nothing,
                                       "secret" + home,
                                       ctrlC,
                                       Line::Hidden,
                                       "  Enter a password : ",
                                       {"  Enter a password :"},
                                       {1, 22}}),
                         test::CaseName());

// The location is passed in explicitly so that the error can be compared with it: the error must
// name the caller's place and not one inside the console. Home has moved the cursor away, but the
// failing read puts it behind "abc", in column 14 + 3 = 17.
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

// Cursor right at the end of the line adds a blank. At the end of the answer it is dropped like
// other trailing blanks, but once "c" follows it lies inside the answer and stays.
TEST(LineInput, CursorRightAtTheEndMakesABlankThatTheAnswerDrops) {
  LineInputSetup s;
  s.keys.type("ab" + right + enter + "ab" + right + "c" + enter);
  EXPECT_EQ(s.console.readLine(""), "ab");
  EXPECT_EQ(s.console.readLine(""), "ab c");
}

// All keys are there before the first read. Each read must stop at its own Enter and leave the
// rest, down to the "k" that the single key read takes.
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
