/*
 * Reads lines and single keys from a Console whose standard input, standard output or both are
 * redirected, and checks the answers, the bytes sent to the stream and the screen. The script of
 * bytes is filled first, then the reads take from it in order on one console, so what one read
 * leaves behind is met by the next. Echo and stream are checked apart: while only output is
 * redirected, a shown line is echoed on the screen and also sent to the stream when it is entered.
 * Two tables of cases cover how bytes become answers and where output goes.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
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

// The flags tell what is still a console, input first and output second, so false marks the
// redirected side.
constexpr Redirection inputRedirected{false, true};
constexpr Redirection outputRedirected{true, false};
constexpr Redirection bothRedirected{false, false};

// Bytes of a redirected standard input are all there at once.
struct WithBytes : LineInputSetup {
  // The bytes come as a string_view, which carries its length, so a zero byte inside a std::string
  // counts like the others. A plain literal would end at its first zero.
  WithBytes(Redirection redirection, std::string_view bytes)
      : LineInputSetup(redirection, {}, ScriptedKeys::Typing::Ahead) {
    keys.type(bytes);
  }
};

// A line read stops at the carriage return and leaves the line feed waiting; the next line read
// drops it. If it did not, the line feed would show up in the second answer or shift the rows.
// Here the lines stand on rows 1 and 2 and the cursor ends on row 3.
TEST(RedirectedInput, LinesEndedByCarriageReturnAndLineFeed) {
  WithBytes s(inputRedirected, "ab\r\ncd\r\n");
  EXPECT_EQ(s.console.readLine(""), "ab");
  EXPECT_EQ(s.console.readLine(""), "cd");
  EXPECT_EQ(s.row(1), "ab");
  EXPECT_EQ(s.row(2), "cd");
  EXPECT_EQ(s.cursorRow(), 3);
}

// The 75 dots and "notes" make 80 characters before the line end. The 80 characters that follow
// fill one whole line only when counting starts again at column 1, so the expected bytes have no
// further line end among them.
TEST(RedirectedOutput, TakesTheLineAndALineEndAndRestartsTheColumnCount) {
  WithBytes s(outputRedirected, "notes\r");
  s.console.writeText(std::string(75, '.'));
  EXPECT_EQ(s.console.readLine(""), "notes");
  s.console.writeText(std::string(80, 'x'));
  EXPECT_EQ(s.output.bytes(), std::string(75, '.') + "notes\r\n" + std::string(80, 'x'));
}

// With no byte left the single key read throws KeysRanOut, unlike the line read, which reports the
// end of input as a RunError with number 62.
TEST(RedirectedInput, EndInTheSingleKeyReadEndsTheRun) {
  WithBytes s(inputRedirected, "");
  EXPECT_THROW(s.console.readKey(), KeysRanOut);
}

// The characters before the end of input are still entered and shown before the error is raised:
// "cd" stands on row 2 with the cursor behind it in column 3. The error's number has to be looked
// at, hence the try block instead of EXPECT_THROW.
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

enum class Read { Line, Key };

struct BytesCase {
  const char* name;
  // Built with an explicit length where the bytes hold a zero, which would otherwise cut the
  // string short.
  std::string bytes;
  std::vector<std::pair<Read, std::string>> reads;  // each read in turn and what it gives
  int bells;
};

void PrintTo(const BytesCase& c, std::ostream* out) {
  *out << c.name;
}

class RedirectedBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(RedirectedBytes, AreReadAsTheyCome) {
  const BytesCase& c = GetParam();
  WithBytes s(inputRedirected, c.bytes);
  // The reads share one console, so their order is part of the case: a key read after a line read
  // gets the line feed that the line left.
  for (const auto& [read, expected] : c.reads) {
    EXPECT_EQ(read == Read::Line ? s.console.readLine("") : s.console.readKey(), expected);
  }
  s.console.present();  // a group refused at Enter rings with the next frame
  EXPECT_EQ(s.display.bells(), c.bells);
}

// In the zero byte case, 0 enters character 254, while the real byte 254 after the "a" is refused
// and rings the one bell. Its expected string is split after \xFE because the "a" would otherwise
// be read as a further hex digit. The 250 characters come as 15 groups of 16, which is 240, and a
// last group of 10 that still fits under 255, so no bell rings. In the last case the backspace
// first enters the gathered "abc" and then takes away the "c", which leaves "abd".
INSTANTIATE_TEST_SUITE_P(
    Input, RedirectedBytes,
    ::testing::Values(
        BytesCase{"SingleKeyReadTakesTheLineFeedAfterALine",
                  "ab\r\nE",
                  {{Read::Line, "ab"}, {Read::Key, "\n"}, {Read::Key, "E"}},
                  0},
        BytesCase{"SingleKeyReadReturnsEveryByteUnchanged",
                  std::string("\0\xFD\xE0\xF0\x03", 5),
                  {{Read::Key, std::string(1, '\0')},
                   {Read::Key, "\xFD"},
                   {Read::Key, "\xE0"},
                   {Read::Key, "\xF0"},
                   {Read::Key, "\x03"}},
                  0},
        BytesCase{"ZeroEntersTheCharacter254AndByte254IsRefused",
                  std::string("\0a\xFE\xE0\xF0\xFD\r", 7),
                  {{Read::Line,
                    "\xFE"
                    "a\xE0\xF0\xFD"}},
                  1},
        // 15 groups of 16 make 240 characters; of the 16th, the first 15 fit.
        BytesCase{"BytesPastTheLimitAreRefusedWithOneBell",
                  std::string(256, 'x') + "\r",
                  {{Read::Line, std::string(255, 'x')}},
                  1},
        BytesCase{"LastGroupWithinTheLimitIsTaken",
                  std::string(250, 'x') + "\r",
                  {{Read::Line, std::string(250, 'x')}},
                  0},
        BytesCase{"ByteThatIsNoCharacterEntersTheGroup", "abc\bd\r", {{Read::Line, "abd"}}, 0}),
    test::CaseName());

// One line input seen from three sides: the answer handed back, the bytes in the stream and the
// rows on the screen. A hidden line must appear in the answer alone.
struct OutputCase {
  const char* name;
  Redirection redirection;
  ScriptedKeys::Typing typing;
  std::string keys;
  Line line;
  std::string prompt;
  std::string answer;
  std::string output;             // what the stream takes
  std::vector<std::string> rows;  // the rows shown at the end (LineInputSetup::shownRows)
  Cursor cursor;
};

void PrintTo(const OutputCase& c, std::ostream* out) {
  *out << c.name;
}

class RedirectedOutputLine : public ::testing::TestWithParam<OutputCase> {};

TEST_P(RedirectedOutputLine, GoesToTheStreamWithoutThePassword) {
  const OutputCase& c = GetParam();
  LineInputSetup s(c.redirection, {}, c.typing);
  s.keys.type(c.keys);
  EXPECT_EQ(s.read(c.line, c.prompt), c.answer);
  EXPECT_EQ(s.output.bytes(), c.output);
  // The prompt belongs to the stream when output is redirected, so these rows hold the echo
  // without the prompt.
  EXPECT_EQ(s.shownRows(), c.rows);
  EXPECT_EQ(cursorOf(s.console.screen()), c.cursor);
  if (!c.redirection.inputIsConsole) {
    // With both handles redirected nothing is displayed while editing.
    for (const auto& frame : s.display.frames()) {
      EXPECT_EQ(frame.cursorShape, CursorShape::Hidden);
    }
  }
}

// In the redo case "a,b" is refused for its comma. The stream gets that line with its end, an
// empty line, the message and then "x", while the screen gets only the two echoed lines, on rows 1
// and 2, and the cursor ends on row 3. A hidden line still sends its line end, so the stream moves
// to a new line without giving away the password.
INSTANTIATE_TEST_SUITE_P(Output, RedirectedOutputLine,
                         ::testing::Values(
                             // The echo still goes to the screen; the message, like all
                             // output, to the stream.
                             OutputCase{"AcceptedLineGoesToTheStreamAndIsEndedOnTheScreen",
                                        outputRedirected,
                                        ScriptedKeys::Typing::Slowly,
                                        "notes\r",
                                        Line::Shown,
                                        "> ",
                                        "notes",
                                        "> notes\r\n",
                                        {"notes"},
                                        {2, 1}},
                             OutputCase{"HiddenLineSendsOnlyItsLineEnd",
                                        outputRedirected,
                                        ScriptedKeys::Typing::Slowly,
                                        "secret\r",
                                        Line::Hidden,
                                        "> ",
                                        "secret",
                                        "> \r\n",
                                        {},
                                        {2, 1}},
                             OutputCase{"RedoFromStartGoesToTheStream",
                                        outputRedirected,
                                        ScriptedKeys::Typing::Slowly,
                                        "a,b\rx\r",
                                        Line::Shown,
                                        "",
                                        "x",
                                        "a,b\r\n\r\nRedo from start\r\nx\r\n",
                                        {"a,b", "x"},
                                        {3, 1}},
                             OutputCase{"BothRedirectedNothingIsDisplayedWhileEditing",
                                        bothRedirected,
                                        ScriptedKeys::Typing::Ahead,
                                        "notes\r\n",
                                        Line::Shown,
                                        "> ",
                                        "notes",
                                        "> notes\r\n",
                                        {},
                                        {1, 1}},
                             OutputCase{"BothRedirectedPasswordNeverReachesTheStream",
                                        bothRedirected,
                                        ScriptedKeys::Typing::Ahead,
                                        "secret\r\n",
                                        Line::Hidden,
                                        "",
                                        "secret",
                                        "\r\n",
                                        {},
                                        {1, 1}}),
                         test::CaseName());

}  // namespace
}  // namespace varko
