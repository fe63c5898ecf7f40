/*
 * Checks where console output goes in its two modes: to the screen when the output is the console,
 * or to a byte stream when it is redirected. Each test builds a console on a recording display, a
 * key source without keys and a string output, writes to it, and then looks at the screen cells,
 * the bytes sent and the frames shown. Screen changes and bells reach the display only with
 * present or endOfRun, so tests of frames call one of these first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "console/Console.h"
#include "errors/RunError.h"
#include "support/fakes/ScreenText.h"
#include "support/fakes/StringOutput.h"
#include "support/fakes/VirtualDisplay.h"

namespace varko {
namespace {

using test::FinishCall;
using test::rowText;
using test::StringOutput;
using test::VirtualDisplay;

// Output never reads a key.
class NoKeys : public KeyInput {
 public:
  // Reports that no key is left; a test that came to wait for a key would not hang.
  std::optional<KeyPress> nextKey() override { return std::nullopt; }
  bool keyWaiting() override { return false; }
  void discardTypeahead() override {}
};

struct ConsoleSetup {
  // Only the second redirection flag varies between the tests; without a size the display takes
  // its default.
  explicit ConsoleSetup(bool outputIsConsole, ScreenSize size = {})
      : display(size), console(display, keys, output, Redirection{true, outputIsConsole}) {}

  VirtualDisplay display;
  NoKeys keys;
  StringOutput output;
  // Declared last because it is built from the three fakes above, which must exist before it and
  // go after it.
  Console console;
};

// The empty writeLine moves to row 2. The 13 characters written there leave the cursor in column
// 14, though rowText drops the trailing blank, and the empty writeText changes nothing.
TEST(ConsoleOutputOnScreen, WritesToTheScreenAndNothingToTheStream) {
  ConsoleSetup s(true);
  s.console.clearScreen();
  s.console.writeLine("");
  s.console.writeText("  Filename : ");
  s.console.writeText("");
  EXPECT_EQ(rowText(s.console.screen(), 1), "");
  EXPECT_EQ(rowText(s.console.screen(), 2), "  Filename :");
  EXPECT_EQ(s.console.screen().cursorRow(), 2);
  EXPECT_EQ(s.console.screen().cursorColumn(), 14);
  // Character 7 is not sent to the stream; the bell is held until present passes it to the
  // display.
  s.console.putCharacter(7);
  s.console.present();
  EXPECT_EQ(s.output.bytes(), "");
  EXPECT_EQ(s.display.lastFrame().bells, 1);
}

// Eleven characters from column 70 end exactly in column 80. The full row must not add a line end
// of its own to that of writeLine, or the cursor would be in row 3.
TEST(ConsoleOutputOnScreen, WriteLineEndsTheLineOnceAfterTheText) {
  ConsoleSetup s(true);
  s.console.setCursor(1, 70);
  s.console.writeLine("0123456789A");
  EXPECT_EQ(rowText(s.console.screen(), 1).substr(69), "0123456789A");
  EXPECT_EQ(s.console.screen().cursorRow(), 2);
  EXPECT_EQ(s.console.screen().cursorColumn(), 1);
}

TEST(ConsoleOutputRedirected, CharactersGoToTheStreamWithEveryLineEndAsAPair) {
  ConsoleSetup s(false);
  // Codes 13 and 10 each become the pair CR LF, so ten codes give twelve bytes; the others pass
  // unchanged, even 28, which is a cursor movement on the screen.
  const std::vector<std::uint8_t> codes = {'a', 13, 'b', 10, 7, 9, 12, 28, 0, 255};
  for (std::uint8_t code : codes) s.console.putCharacter(code);
  // The length is given because the expected bytes contain a zero, which would end a plain C
  // string.
  EXPECT_EQ(s.output.bytes(), std::string("a\r\nb\r\n\a\t\f\x1c\0\xff", 12));
  const TextScreen fresh(ScreenSize{80, 25});
  // A redirected character leaves no trace on the screen: its cells equal those of a new one and
  // the cursor stays at 1, 1.
  EXPECT_TRUE(std::ranges::equal(s.console.screen().cells(), fresh.cells()));
  EXPECT_EQ(s.console.screen().cursorRow(), 1);
  EXPECT_EQ(s.console.screen().cursorColumn(), 1);
  // The bell has gone to the stream as a byte, so the display must not ring it as well.
  s.console.present();
  EXPECT_EQ(s.display.lastFrame().bells, 0);
}

TEST(ConsoleOutputRedirected, TheFitRuleCountsColumnsOnTheStream) {
  struct FitCase {
    std::string before;
    std::string text;
    std::string bytes;
  };
  // 69 characters leave the stream at column 70.
  const std::string at70(69, '.');
  // A text that would pass column 80 starts on a new line. From column 70, 11 characters just fit
  // and 15 do not. After a full line even "y" needs a new one, but an empty text does not. At
  // column 1 there is no line end in front, however long the text.
  const std::vector<FitCase> cases = {
      {at70, std::string(10, 'x'), at70 + std::string(10, 'x')},
      {at70, std::string(11, 'x'), at70 + std::string(11, 'x')},
      {at70, std::string(15, 'x'), at70 + "\r\n" + std::string(15, 'x')},
      {at70 + std::string(11, 'x'), "y", at70 + std::string(11, 'x') + "\r\ny"},
      {at70 + std::string(11, 'x'), "", at70 + std::string(11, 'x')},
      {std::string(200, '-'), "z", std::string(200, '-') + "\r\nz"},
      {"", std::string(100, 'w'), std::string(100, 'w')},
      {"ab\r", std::string(80, 'w'), "ab\r\n" + std::string(80, 'w')},
      {"ab\n", std::string(80, 'w'), "ab\r\n" + std::string(80, 'w')},
      // The column after a line end is 1 again, so the 80th column takes one more character.
      {"ab\r" + std::string(79, '.'), "xx", "ab\r\n" + std::string(79, '.') + "\r\nxx"},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.before + "|" + c.text);
    ConsoleSetup s(false);
    // The text before goes out character by character, which bypasses the fit rule: 200 dashes
    // stay on one line, and only the text after them is moved.
    for (char ch : c.before) s.console.putCharacter(static_cast<std::uint8_t>(ch));
    s.console.writeText(c.text);
    EXPECT_EQ(s.output.bytes(), c.bytes);
  }
}

// With 40 columns, 30 and 10 characters fill the line exactly, so only the "y" moves to the next.
TEST(ConsoleOutputRedirected, TheFitRuleTakesTheScreenWidth) {
  ConsoleSetup s(false, ScreenSize{40, 25});
  s.console.writeText(std::string(30, '.'));
  s.console.writeText(std::string(10, 'x'));
  s.console.writeText("y");
  EXPECT_EQ(s.output.bytes(), std::string(30, '.') + std::string(10, 'x') + "\r\ny");
}

TEST(ConsoleOutputRedirected, WriteLineSendsTheTextAndOneLineEnd) {
  ConsoleSetup s(false);
  s.console.writeLine("");
  s.console.writeLine("  Coded by Keeper of Nightfall.");
  EXPECT_EQ(s.output.bytes(), "\r\n  Coded by Keeper of Nightfall.\r\n");
}

TEST(ConsoleOutputRedirected, ClearingPositioningAndColoursActOnTheScreenOnly) {
  ConsoleSetup s(false);
  s.console.setColours(11, 0);
  s.console.clearScreen();
  s.console.setCursor(12, 24);
  s.console.toggleKeyLine();
  EXPECT_EQ(s.output.bytes(), "");
  // The attribute is foreground 11 on background 0: clearing uses the colours in force even though
  // nothing goes to the stream.
  EXPECT_EQ(s.console.screen().cell(1, 1), (ScreenCell{' ', 11}));
  EXPECT_EQ(s.console.screen().cursorRow(), 12);
  EXPECT_EQ(s.console.screen().cursorColumn(), 24);
  EXPECT_EQ(rowText(s.console.screen(), 25).substr(0, 9), "1       2");
  // The key line takes up row 25, so the cursor may not be placed there while it is on.
  EXPECT_THROW(s.console.setCursor(25, 1), RunError);
}

// Colour 32 is out of range in both calls. Were the location taken inside the console, the two
// would be equal; they differ because each names the line of its own call.
TEST(ConsoleOutputOnScreen, RangeErrorsCarryTheCallersLocation) {
  ConsoleSetup s(true);
  std::optional<ErrorLocation> first, second;
  try {
    s.console.setColours(32, 0);
  } catch (const RunError& error) {
    first = error.location();
  }
  try {
    s.console.setColours(32, 0);
  } catch (const RunError& error) {
    second = error.location();
  }
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
}

// Standard output takes over the attribute already in the cell, not the current colours. Clearing
// with 14 on 1 leaves 1 * 16 + 14 = 0x1E, and that stays under the "*" in column 6 although 7 on 0
// was set since.
TEST(ConsoleStandardOutput, OnTheConsoleGoesThroughTheTeletype) {
  ConsoleSetup s(true);
  s.console.setColours(14, 1);
  s.console.clearScreen();
  s.console.setColours(7, 0);
  s.console.writeText("typed");
  s.console.writeStandardOutput("*Break*\r\nHit any key");
  EXPECT_EQ(rowText(s.console.screen(), 1), "typed*Break*");
  EXPECT_EQ(rowText(s.console.screen(), 2), "Hit any key");
  EXPECT_EQ(s.console.screen().cell(1, 6).attribute, 0x1E);
  EXPECT_EQ(s.output.bytes(), "");
}

// Unlike putCharacter, this adds nothing to a lone CR or LF, so a report that has its own line
// ends is not changed.
TEST(ConsoleStandardOutput, RedirectedGoesToTheStreamUnchanged) {
  ConsoleSetup s(false);
  const std::string report = "\r\nPath not found in module ZAFREN   at address 1A2B:0C3D\r\n\n\r";
  s.console.writeStandardOutput(report);
  EXPECT_EQ(s.output.bytes(), report);
  EXPECT_EQ(rowText(s.console.screen(), 1), "");
}

TEST(ConsolePresent, ShowsTheCellsTheVisibleCursorTheShapeAndTheNewBells) {
  ConsoleSetup s(true);
  s.console.setColours(9, 0);
  // Filling the whole row leaves the cursor waiting past column 80, a place the display cannot
  // show.
  s.console.writeText(std::string(80, 'q'));
  s.console.putCharacter(7);
  s.console.putCharacter(7);
  s.console.present();

  const test::RecordedFrame& frame = s.display.lastFrame();
  EXPECT_EQ(frame.size.columns, 80);
  EXPECT_EQ(frame.size.rows, 25);
  EXPECT_TRUE(std::ranges::equal(frame.cells, s.console.screen().cells()));
  EXPECT_EQ(frame.cursorRow, 1);
  EXPECT_EQ(frame.cursorColumn, 80) << "the pending column is shown in the last column";
  EXPECT_EQ(frame.cursorShape, CursorShape::Hidden) << "outside a line input";
  EXPECT_EQ(frame.bells, 2);
  EXPECT_EQ(s.output.flushCount(), 1);

  // Bells are handed over once: the second frame has none, and the display's total remains 2.
  s.console.present();
  EXPECT_EQ(s.display.lastFrame().bells, 0);
  EXPECT_EQ(s.display.bells(), 2);
}

// The stream is flushed by present too, and a frame is still shown although the text went
// elsewhere.
TEST(ConsolePresent, FlushesTheRedirectedStream) {
  ConsoleSetup s(false);
  s.console.writeText("abc");
  s.console.present();
  EXPECT_EQ(s.output.flushed(), "abc");
  EXPECT_EQ(s.display.frames().size(), 1u);
}

TEST(ConsoleEndOfRun, TurnsTheKeyLineOffShowsTheScreenAndPlacesTheCursor) {
  // With 24 rows the key line is in row 24, so this also checks that the last row is found from
  // the screen size.
  ConsoleSetup s(true, ScreenSize{80, 24});
  s.console.toggleKeyLine();
  s.console.setColours(11, 0);
  s.console.setCursor(3, 1);
  s.console.writeText(std::string(80, 'e'));
  s.console.endOfRun();

  const test::RecordedFrame& frame = s.display.lastFrame();
  EXPECT_EQ(frame.rowText(3), std::string(80, 'e'));
  EXPECT_EQ(frame.rowText(24), "");
  // The row freed by the key line is blanked in the current colours, 11 on 0.
  EXPECT_EQ(frame.cell(24, 1).attribute, 11);
  EXPECT_FALSE(s.console.screen().keyLineOn());
  // The full row leaves the cursor pending, so the display is told column 80, not 81.
  EXPECT_EQ(s.display.finished(), (FinishCall{3, 80}));
  EXPECT_EQ(s.display.finishCount(), 1);
  EXPECT_EQ(s.output.flushCount(), 1);
}

// The last row is cleared only if the key line was on; ordinary text there survives the end of the
// run.
TEST(ConsoleEndOfRun, LeavesALastRowWithoutKeyLineAsItIs) {
  ConsoleSetup s(true);
  s.console.setCursor(25, 1);
  s.console.writeText("last row");
  s.console.setCursor(2, 5);
  s.console.endOfRun();
  EXPECT_EQ(s.display.lastFrame().rowText(25), "last row");
  EXPECT_EQ(s.display.finished(), (FinishCall{2, 5}));
}

}  // namespace
}  // namespace varko
