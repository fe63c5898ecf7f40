/*
 * Checks how TextScreen acts on single character codes: cursor moves, tab, bell, form feed, and
 * the codes that are stored as glyphs. The parameterized tests run on several screen sizes and
 * state positions through W and H, starting from a screen full of glyphs so that a stray write
 * shows. Column W + 1 means that a row is full and the move to the next is still pending. Row H
 * lies outside the scrolling text area, which ends at row H - 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <source_location>
#include <string>
#include <vector>

#include "console/TextScreen.h"
#include "support/fixtures/ScreenTestSupport.h"

namespace varko {
namespace {

using test::Cursor;
using test::cursorOf;
using test::geometryName;
using test::screenGeometries;

class TextScreenControlCodes : public test::ScreenGeometryTest {
 protected:
  TextScreenControlCodes() {
    // Every cell holds a glyph, so that any change a code makes shows.
    for (int row = 1; row <= H; ++row) {
      // A full row leaves the cursor in the pending column, so each row is started by placing the
      // cursor.
      screen.placeCursor(row, 1);
      for (int column = 1; column <= W; ++column) {
        // Gives codes 48 to 87, which include neither the blank nor a control code. Cells next to
        // each other differ, across and down, so a shifted row is noticed too.
        screen.putGlyph(static_cast<std::uint8_t>('0' + (row + column) % 40));
      }
    }
    // Set after filling: cells written from now on carry attribute 0x1E, background 1 times 16
    // plus 14.
    screen.setColours(14, 1, std::source_location::current());
  }
};

INSTANTIATE_TEST_SUITE_P(Geometries, TextScreenControlCodes, screenGeometries(), geometryName);

// Right from column W goes on to the next row, but not from row H - 1 or H. Rows H - 1 and H are
// closed to each other: down stops at H - 1, and up from H stays. Up keeps a pending column, while
// left turns W + 1 into W.
TEST_P(TextScreenControlCodes, TheCursorCodesStopAtTheEdgesAndNeverScrollOrWrite) {
  struct Move {
    std::uint8_t code;
    Cursor from;
    Cursor to;
  };
  const std::vector<Move> moves = {
      {28, {1, 5}, {1, 6}},         {28, {1, W}, {2, 1}},
      {28, {H - 2, W}, {H - 1, 1}}, {28, {H - 1, W}, {H - 1, W}},
      {28, {H, W}, {H, W}},         {28, {H, 3}, {H, 4}},
      {28, {3, W + 1}, {4, 1}},     {28, {H - 1, W + 1}, {H - 1, W + 1}},
      {29, {1, 5}, {1, 4}},         {29, {2, 1}, {1, W}},
      {29, {1, 1}, {1, 1}},         {29, {H, 1}, {H, 1}},
      {29, {H - 1, 1}, {H - 2, W}}, {29, {H, 5}, {H, 4}},
      {29, {3, W + 1}, {3, W}},     {30, {2, 5}, {1, 5}},
      {30, {1, 5}, {1, 5}},         {30, {H, 5}, {H, 5}},
      {30, {H - 1, 5}, {H - 2, 5}}, {30, {4, W + 1}, {3, W + 1}},
      {31, {1, 5}, {2, 5}},         {31, {H - 2, 5}, {H - 1, 5}},
      {31, {H - 1, 5}, {H - 1, 5}}, {31, {H, 5}, {H, 5}},
      {11, {H, 7}, {1, 1}},         {11, {4, W + 1}, {1, 1}},
  };
  // Copied before the loop and compared after it, so one comparison covers all the moves together.
  const TextScreen before = screen;
  for (const Move& move : moves) {
    SCOPED_TRACE(testing::Message() << int{move.code} << " from " << move.from);
    screen.placeCursor(move.from.row, move.from.column);
    screen.putCharacter(move.code);
    EXPECT_EQ(cursorOf(screen), move.to);
  }
  EXPECT_TRUE(std::ranges::equal(screen.cells(), before.cells()));
}

// Stops lie at columns 1, 9, 17 and so on. From W - 2 the next stop is W + 1, the pending column:
// 78 leads to 81 on 80 columns. A tab from the pending column first moves to the next row and then
// runs to column 9.
TEST_P(TextScreenControlCodes, TabBlanksUpToTheNextStopOrThePendingColumn) {
  struct TabCase {
    Cursor from;
    Cursor to;
  };
  const std::vector<TabCase> cases = {
      {{2, 1}, {2, 9}},     {{2, 2}, {2, 9}},     {{2, 8}, {2, 9}},
      {{2, 9}, {2, 17}},    {{2, 16}, {2, 17}},   {{2, W - 2}, {2, W + 1}},
      {{2, W}, {2, W + 1}}, {{2, W + 1}, {3, 9}}, {{H - 1, W + 1}, {H - 1, 9}},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from);
    // Each case works on its own copy, so blanks from an earlier tab cannot hide a missing one.
    TextScreen s = screen;
    s.placeCursor(c.from.row, c.from.column);
    s.putCharacter(9);
    EXPECT_EQ(cursorOf(s), c.to);
    const int firstBlank = c.from.column > W ? 1 : c.from.column;
    for (int column = firstBlank; column < c.to.column; ++column) {
      EXPECT_EQ(s.cell(c.to.row, column), (ScreenCell{' ', 0x1E})) << "column " << column;
    }
    // Column W + 1 has no cell to look at, and the tab from row H - 1 scrolls, so its row no
    // longer holds the old glyphs.
    if (c.from.row != H - 1 && c.to.column <= W) {
      EXPECT_NE(s.cell(c.to.row, c.to.column).character, ' ') << "nothing written past the stop";
    }
  }
}

// The cursor waits in the pending column of the last row, where any advance would show. Taking the
// bells also resets them: two the first time, none the second.
TEST_P(TextScreenControlCodes, TheBellRingsWithoutMovingOrWriting) {
  const TextScreen before = screen;
  screen.placeCursor(H, W + 1);
  screen.putCharacter(7);
  screen.putCharacter(7);
  EXPECT_EQ(cursorOf(screen), (Cursor{H, W + 1}));
  EXPECT_TRUE(std::ranges::equal(screen.cells(), before.cells()));
  EXPECT_EQ(screen.takeBells(), 2);
  EXPECT_EQ(screen.takeBells(), 0);
}

// The expected screen is made by clear() on a copy in the same colours, so the code and the method
// must agree in every cell.
TEST_P(TextScreenControlCodes, FormFeedClearsTheScreen) {
  TextScreen cleared = screen;
  cleared.clear();
  screen.placeCursor(5, 5);
  screen.putCharacter(12);
  EXPECT_EQ(cursorOf(screen), (Cursor{1, 1}));
  EXPECT_TRUE(std::ranges::equal(screen.cells(), cleared.cells()));
}

TEST(TextScreenGlyphCodes, EveryCodeWithoutAControlMeaningIsStoredAndAdvances) {
  std::vector<std::uint8_t> codes;
  for (int code = 0; code < 256; ++code) {
    // Ten codes have a control meaning, which leaves 246 to be stored as glyphs.
    const bool control = code == 7 || code == 9 || code == 10 || code == 11 || code == 12 ||
                         code == 13 || (code >= 28 && code <= 31);
    if (!control) codes.push_back(static_cast<std::uint8_t>(code));
  }
  TextScreen screen(ScreenSize{80, 25});
  screen.setColours(3, 0, std::source_location::current());
  for (std::uint8_t code : codes) screen.putCharacter(code);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // Index 79 is row 1, column 80, and index 80 is row 2, column 1. The 246 codes end on row 4,
    // so nothing scrolls away before it is checked.
    const int row = static_cast<int>(i) / 80 + 1, column = static_cast<int>(i) % 80 + 1;
    EXPECT_EQ(screen.cell(row, column), (ScreenCell{codes[i], 3})) << "code " << int{codes[i]};
  }
  EXPECT_EQ(screen.takeBells(), 0);
}

// Code 8 takes a cell of its own: the four characters fill columns 1 to 4 and the cursor stands in
// column 5.
TEST(TextScreenGlyphCodes, BackspaceIsAGlyphAndDoesNotMoveBack) {
  TextScreen screen(ScreenSize{80, 25});
  screen.writeText("ab\bc");
  EXPECT_EQ(screen.cell(1, 2).character, 'b');
  EXPECT_EQ(screen.cell(1, 3).character, 8);
  EXPECT_EQ(screen.cell(1, 4).character, 'c');
  EXPECT_EQ(screen.cursorColumn(), 5);
}

}  // namespace
}  // namespace varko
