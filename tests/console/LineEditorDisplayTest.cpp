/*
 * Feeds queued keys to readLine and readHiddenLine and checks where the text, cursor, colours and
 * bells end up on the screen. The keys are queued first, because the read call takes them in until
 * Enter, and then two views are compared: the recorded frames, each showing the screen as it stood
 * before one key was read, and the console's own screen after the read has returned. Frames are
 * often counted back from the last one, the wait for Enter. Rows and columns start at 1, and on
 * the 80-column screen rows 1 to 24 scroll while row 25 does not.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/Console.h"
#include "support/fixtures/LineInputFixture.h"

namespace varko {
namespace {

using test::LineInputSetup;

// The keys are std::string objects, not literals, so that they can be joined with + to each other
// and to quoted text in one type() call.
const std::string enter = "\r";
const std::string esc = "\x1b";
const std::string home = "\x0b";      // Ctrl-K
const std::string endKey = "\x0e";    // Ctrl-N
const std::string left = "\x1d";      // Ctrl-]
const std::string right = "\x1c";     // Ctrl-Backslash
const std::string insert = "\x12";    // Ctrl-R
const std::string cutToEnd = "\x05";  // Ctrl-E
const std::string keyLine = "\x14";   // Ctrl-T

// GoogleTest builds a new fixture for each test, so no frames, bells or screen contents carry
// over. beforeEnter() must be read before anything else presents a frame, since it takes whatever
// frame is last.
class LineDisplay : public testing::Test {
 protected:
  // The frame shown while the line input waited for its last key (Enter).
  const test::RecordedFrame& beforeEnter() const { return s.display.lastFrame(); }

  LineInputSetup s;
};

// The label "  Filename : " fills columns 1 to 13 of row 2, so the line starts in column 14. The
// later column numbers on this screen follow from that.
TEST_F(LineDisplay, LineIsShownAfterTheLabelInTheColoursInForce) {
  s.fileNameScreen();
  s.keys.type("notes" + enter);
  EXPECT_EQ(s.console.readLine(""), "notes");
  EXPECT_EQ(s.row(2), "  Filename : notes");
  EXPECT_EQ(s.console.screen().cell(2, 14).attribute, 9);
  EXPECT_EQ(s.console.screen().cell(2, 13).attribute, 11);
  EXPECT_EQ(s.cursorRow(), 3);
  EXPECT_EQ(s.cursorColumn(), 1);
}

// Codes 1, 4 and 127 are not bound to an editing command, so they go into the line as text and
// take one cell each.
TEST_F(LineDisplay, ControlCharactersAreShownAsGlyphs) {
  s.fileNameScreen();
  s.keys.type("\x01\x04\x7f" + enter);
  EXPECT_EQ(s.console.readLine(""), "\x01\x04\x7f");
  EXPECT_EQ(s.console.screen().cell(2, 14).character, 1);
  EXPECT_EQ(s.console.screen().cell(2, 15).character, 4);
  EXPECT_EQ(s.console.screen().cell(2, 16).character, 127);
}

// Home and two steps right put the cursor at index 2, between "b" and "c". In overwrite mode the
// same keys would give "abXYef".
TEST_F(LineDisplay, InsertingMovesTheRestOfTheLineRight) {
  s.fileNameScreen();
  s.keys.type("abcdef" + home + right + right + insert + "XY" + enter);
  EXPECT_EQ(s.console.readLine(""), "abXYcdef");
  EXPECT_EQ(s.row(2), "  Filename : abXYcdef");
}

// Four steps left from index 6 reach index 2, so the cut removes "cdef" from columns 16 to 19.
// Column 18 held the "e" and must now be a blank with the line's attribute 9, not one left in
// other colours.
TEST_F(LineDisplay, ShortenedLineLeavesBlanksInTheCurrentColours) {
  s.fileNameScreen();
  s.keys.type("abcdef" + left + left + left + left + cutToEnd + enter);
  EXPECT_EQ(s.console.readLine(""), "ab");
  EXPECT_EQ(s.row(2), "  Filename : ab");
  EXPECT_EQ(s.console.screen().cell(2, 18).attribute, 9);
  EXPECT_EQ(beforeEnter().cursorColumn, 16);
}

// Two steps left from index 6 give index 4, and 14 + 4 is column 18.
TEST_F(LineDisplay, CursorIsShownAtTheInsertionPoint) {
  s.fileNameScreen();
  s.keys.type("abcdef" + left + left + enter);
  s.console.readLine("");
  EXPECT_EQ(beforeEnter().cursorRow, 2);
  EXPECT_EQ(beforeEnter().cursorColumn, 18);
}

// Columns 14 to 80 hold 67 characters, so the 33 others go on at column 1 of row 3. Enter then
// moves on from row 3 to row 4.
TEST_F(LineDisplay, LongLineWrapsAtTheRightEdge) {
  s.fileNameScreen();
  s.keys.type(std::string(67, 'a') + std::string(33, 'b') + enter);
  s.console.readLine("");
  EXPECT_EQ(s.row(2), "  Filename : " + std::string(67, 'a'));
  EXPECT_EQ(s.row(3), std::string(33, 'b'));
  EXPECT_EQ(s.cursorRow(), 4);
}

// The erased line had reached row 3, but the cursor is back on row 2 when Enter comes, so the line
// end leads to row 3 and not to row 4.
TEST_F(LineDisplay, EraseBlanksBothRowsAndReturnsAfterThePrompt) {
  s.fileNameScreen();
  s.keys.type(std::string(100, 'x') + esc + enter);
  EXPECT_EQ(s.console.readLine(""), "");
  EXPECT_EQ(s.row(2), "  Filename :");
  EXPECT_EQ(s.row(3), "");
  EXPECT_EQ(beforeEnter().cursorRow, 2);
  EXPECT_EQ(beforeEnter().cursorColumn, 14);
  EXPECT_EQ(s.cursorRow(), 3);
}

TEST_F(LineDisplay, CursorMovesAcrossTheRowBoundary) {
  s.fileNameScreen();
  // 67 characters fill row 2; the 68th stands at row 3, column 1.
  s.keys.type(std::string(68, 'x') + left);
  // The pauses split the keys, so that each cursor step is on the screen before the next key
  // comes. The third frame from the end follows the first step left, the second from the end
  // follows the other one.
  s.keys.pause().type(left);
  s.keys.pause().type(right + enter);
  s.console.readLine("");
  const auto& frames = s.display.frames();
  ASSERT_GE(frames.size(), 3u);
  const auto& atEnd = frames[frames.size() - 3];
  const auto& afterLeft = frames[frames.size() - 2];
  EXPECT_EQ(atEnd.cursorRow, 3);
  EXPECT_EQ(atEnd.cursorColumn, 1);
  EXPECT_EQ(afterLeft.cursorRow, 2);
  EXPECT_EQ(afterLeft.cursorColumn, 80);
  EXPECT_EQ(beforeEnter().cursorRow, 3);
  EXPECT_EQ(beforeEnter().cursorColumn, 1);
}

// The line end counts from the cursor's row, not from the last row of the text. The cursor
// therefore lands on row 3 in front of the 33 characters still standing there.
TEST_F(LineDisplay, EnterOnAnEarlierRowEndsTheLineBelowTheCursor) {
  s.fileNameScreen();
  s.keys.type(std::string(100, 'x') + home + enter);
  s.console.readLine("");
  EXPECT_EQ(s.cursorRow(), 3);
  EXPECT_EQ(s.cursorColumn(), 1);
  EXPECT_EQ(s.row(3), std::string(33, 'x'));
}

// With 67 characters the insertion point would be column 81 of row 2, so the cursor waits at row
// 3, column 1, although no text stands there.
TEST_F(LineDisplay, LineEndingInTheLastColumnShowsTheCursorOnTheNextRow) {
  s.fileNameScreen();
  s.keys.type(std::string(67, 'x') + enter);
  s.console.readLine("");
  EXPECT_EQ(beforeEnter().cursorRow, 3);
  EXPECT_EQ(beforeEnter().cursorColumn, 1);
  // The line end comes from there.
  EXPECT_EQ(s.cursorRow(), 4);
  EXPECT_EQ(s.row(3), "");
}

// The 80 characters fill row 24 and overwrite "top". The cursor needs a row after them, so the
// text area scrolls while the line is still being edited, and the text moves to row 23.
TEST_F(LineDisplay, LineEndingInTheLastCellOfTheTextAreaScrollsForTheCursor) {
  s.console.setCursor(24, 1);
  s.console.writeText("top");
  s.console.setCursor(24, 1);
  s.keys.type(std::string(80, 'x') + enter);
  s.console.readLine("");
  EXPECT_EQ(beforeEnter().cursorRow, 24);
  EXPECT_EQ(beforeEnter().cursorColumn, 1);
  EXPECT_EQ(beforeEnter().rowText(23), std::string(80, 'x'));
  EXPECT_EQ(beforeEnter().rowText(24), "");
}

// The two prompt characters and 78 letters fill row 24, and the next letter scrolls them to row
// 23. Home and Esc have to use the row the line stands on now; with the starting row 24 they would
// draw over the second half.
TEST_F(LineDisplay, ScrolledLineIsStillEditedInPlace) {
  s.console.setCursor(24, 1);
  s.keys.type(std::string(78, 'a') + std::string(22, 'b') + home);
  s.keys.pause().type(esc + enter);
  s.console.readLine("> ");
  const auto& frames = s.display.frames();
  const auto& afterHome = frames[frames.size() - 2];
  EXPECT_EQ(afterHome.rowText(23), "> " + std::string(78, 'a'));
  EXPECT_EQ(afterHome.rowText(24), std::string(22, 'b'));
  EXPECT_EQ(afterHome.cursorRow, 23);
  EXPECT_EQ(afterHome.cursorColumn, 3);
  EXPECT_EQ(beforeEnter().rowText(23), ">");
  EXPECT_EQ(beforeEnter().rowText(24), "");
  EXPECT_EQ(beforeEnter().cursorRow, 23);
  EXPECT_EQ(beforeEnter().cursorColumn, 3);
}

// The last row never scrolls: a line begun there keeps its first part on it and goes on at
// the start of the text area's last row, which scrolls up once to make room.
TEST_F(LineDisplay, LineBegunOnTheLastRowContinuesInTheTextArea) {
  // The marker shows how often the text area scrolled: one scroll takes it from row 2 to row 1,
  // and a second would push it off the screen.
  s.console.setCursor(2, 1);
  s.console.writeText("marker");
  s.console.setCursor(25, 1);
  s.keys.type(std::string(78, 'a'));
  s.keys.type("bbcc" + home + "X" + endKey + esc + enter);
  s.console.readLine("> ");
  const auto& frames = s.display.frames();
  ASSERT_GE(frames.size(), 84u);
  // Frame 0 is shown before the first key, so frame 78 follows the 78th letter. That letter fills
  // row 25, and the cursor already waits on row 24.
  const auto& afterLastA = frames[78];
  EXPECT_EQ(afterLastA.rowText(25), "> " + std::string(78, 'a'));
  EXPECT_EQ(afterLastA.cursorRow, 24);
  EXPECT_EQ(afterLastA.cursorColumn, 1);
  EXPECT_EQ(afterLastA.rowText(1), "marker");

  const auto& afterHome = frames[frames.size() - 4];
  EXPECT_EQ(afterHome.rowText(25), "> " + std::string(78, 'a'));
  EXPECT_EQ(afterHome.rowText(24), "bbcc");
  EXPECT_EQ(afterHome.rowText(1), "marker");
  EXPECT_EQ(afterHome.cursorRow, 25);
  EXPECT_EQ(afterHome.cursorColumn, 3);

  // Typing is in overwrite mode, so the X replaces the first of the 78 letters and nothing moves
  // over to row 24.
  const auto& afterX = frames[frames.size() - 3];
  EXPECT_EQ(afterX.rowText(25), "> X" + std::string(77, 'a'));
  EXPECT_EQ(afterX.rowText(24), "bbcc");
  EXPECT_EQ(afterX.cursorRow, 25);
  EXPECT_EQ(afterX.cursorColumn, 4);

  // Index 82 lies 4 characters past the 78 on row 25, which gives column 5 of row 24.
  const auto& afterEnd = frames[frames.size() - 2];
  EXPECT_EQ(afterEnd.cursorRow, 24);
  EXPECT_EQ(afterEnd.cursorColumn, 5);

  EXPECT_EQ(beforeEnter().rowText(25), ">");
  EXPECT_EQ(beforeEnter().rowText(24), "");
  EXPECT_EQ(beforeEnter().rowText(1), "marker");
  EXPECT_EQ(beforeEnter().cursorRow, 25);
  EXPECT_EQ(beforeEnter().cursorColumn, 3);
}

// Columns 75 to 80 take "012345", and the rest of the prompt and the line follow on row 2.
TEST_F(LineDisplay, PromptWrapsWithoutMovingToAFreshRow) {
  s.console.setCursor(1, 75);
  s.keys.type("ab" + enter);
  s.console.readLine("0123456789");
  EXPECT_EQ(s.row(1), std::string(74, ' ') + "012345");
  EXPECT_EQ(s.row(2), "6789ab");
}

// Ten characters from column 71 end exactly in column 80, so an empty line already has its cursor
// on row 2, and Enter leads to row 3.
TEST_F(LineDisplay, PromptEndingInTheLastColumnPutsTheLineOnTheNextRow) {
  s.console.setCursor(1, 71);
  s.keys.type(enter);
  s.console.readLine("0123456789");
  EXPECT_EQ(beforeEnter().cursorRow, 2);
  EXPECT_EQ(beforeEnter().cursorColumn, 1);
  EXPECT_EQ(s.cursorRow(), 3);
}

// Five keys give five frames, and frame i shows the shape before key i is read. The half block
// appears after the insert key and goes with Home, which ends insert mode. Outside a read the
// cursor is hidden.
TEST_F(LineDisplay, CursorShapeShowsTheModeWhileWaiting) {
  s.keys.type("a" + insert + "b" + home + enter);
  s.console.readLine("");
  const auto& frames = s.display.frames();
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[0].cursorShape, CursorShape::Underline);
  EXPECT_EQ(frames[1].cursorShape, CursorShape::Underline);
  EXPECT_EQ(frames[2].cursorShape, CursorShape::HalfBlock);
  EXPECT_EQ(frames[3].cursorShape, CursorShape::HalfBlock);
  EXPECT_EQ(frames[4].cursorShape, CursorShape::Underline);
  s.console.present();
  EXPECT_EQ(s.display.lastFrame().cursorShape, CursorShape::Hidden);
}

// The bells come from Up and Alt-A. F1 is silent, and so is the third backspace, which finds the
// line already empty.
TEST_F(LineDisplay, RefusedKeysRingAndFunctionKeysDoNothing) {
  s.keys.type("ab").pressScan(scan::Up).pressScan(scan::F1).type("\b\b\b").pressScan(scan::AltA);
  s.keys.type(enter);
  EXPECT_EQ(s.console.readLine(""), "");
  EXPECT_EQ(s.display.bells(), 2);
}

TEST_F(LineDisplay, KeyLineToggleShowsAndHidesTheKeyLine) {
  s.keys.type("ab" + keyLine);
  s.keys.pause().type(keyLine + "c" + enter);
  EXPECT_EQ(s.console.readLine(""), "abc");
  const auto& frames = s.display.frames();
  // Third from the end is the frame between the two toggles; after it come the waits for "c" and
  // for Enter.
  const auto& withKeyLine = frames[frames.size() - 3];
  EXPECT_EQ(withKeyLine.rowText(25).substr(0, 10), "1       2 ");
  EXPECT_EQ(withKeyLine.cursorColumn, 3);
  EXPECT_EQ(s.row(25), "");
  EXPECT_FALSE(s.console.screen().keyLineOn());
}

// Sixty characters need six rows of ten, but the text area has four. The cursor takes one more row
// after the last character, so the "d" row ends up on row 1 and the first three rows have scrolled
// away. The second read then edits at a start that is no longer visible, and Esc must still clear
// what is.
TEST_F(LineDisplay, ScreenSmallerThanTheLineKeepsEditing) {
  LineInputSetup small({}, ScreenSize{10, 5});
  std::string text;
  for (char c = 'a'; c < 'g'; ++c) text += std::string(10, c);
  small.keys.type(text + enter);
  EXPECT_EQ(small.console.readLine(""), text);
  EXPECT_EQ(small.display.lastFrame().rowText(1), "dddddddddd");
  EXPECT_EQ(small.display.lastFrame().rowText(3), "ffffffffff");

  small.keys.type(text + home + "X" + esc + enter);
  EXPECT_EQ(small.console.readLine(""), "");
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(small.row(row), "") << row;
}

// The prompt has 21 characters and fills columns 60 to 80, so the cursor has to stay in column 80
// during the whole read, without wrapping or scrolling. Esc drops the long first entry; after that
// "pass" loses an "s" to the backspace and another to the cut, which leaves "pa".
TEST_F(LineDisplay, HiddenLineLeavesEveryCellAndTheCursorAlone) {
  s.console.setCursor(24, 60);
  s.keys.type("secret" + std::string(90, 'x') + "\t" + home + right + insert + "ab" + esc);
  s.keys.type("pass" + left + "\b" + cutToEnd + endKey + right + enter);
  // Index of the first frame of this read, the reference for all later ones. The check for more
  // than ten further frames keeps the loop from passing with nothing to compare.
  const std::size_t first = s.display.frames().size();
  EXPECT_EQ(s.console.readHiddenLine("  Enter a password : "), "pa");
  const auto& frames = s.display.frames();
  ASSERT_GT(frames.size(), first + 10);
  for (std::size_t i = first + 1; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].cells, frames[first].cells) << i;
    EXPECT_EQ(frames[i].cursorRow, 24);
    EXPECT_EQ(frames[i].cursorColumn, 80);
  }
  EXPECT_EQ(s.row(23), std::string(59, ' ') + "  Enter a password :");
  EXPECT_EQ(s.cursorRow(), 24);
  EXPECT_EQ(s.cursorColumn(), 1);
  EXPECT_EQ(s.output.bytes(), "");
}

}  // namespace
}  // namespace varko
