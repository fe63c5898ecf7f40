/*
 * Checks the state a text screen starts in and the argument ranges of its colour and cursor calls.
 * The range tests walk tables of boundary values. For a refused value they copy a prepared screen
 * first, then require error 5 and a screen still equal to that copy. The prepared screen has
 * marks, colours of its own and a cursor away from the corner, because a stray reset would not
 * show on a fresh one. Rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <source_location>
#include <vector>

#include "console/TextScreen.h"
#include "errors/RunError.h"

namespace varko {
namespace {

TEST(TextScreenStart, IsBlankInLightGreyOnBlackWithTheCursorAtTheTopLeft) {
  const TextScreen screen(ScreenSize{80, 25});
  EXPECT_EQ(screen.columns(), 80);
  EXPECT_EQ(screen.rows(), 25);
  EXPECT_EQ(screen.attribute(), 7);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_FALSE(screen.keyLineOn());
  ASSERT_EQ(screen.cells().size(), 80u * 25u);
  for (const ScreenCell& cell : screen.cells()) EXPECT_EQ(cell, (ScreenCell{' ', 7}));
}

// One row is raised to two, since the last row is kept apart from the text area. The text area is
// then row 1 alone, so a line end there scrolls and leaves the cursor in row 1.
TEST(TextScreenStart, KeepsATextAreaOnADisplayOfOneRow) {
  TextScreen screen(ScreenSize{20, 1});
  EXPECT_EQ(screen.rows(), 2);
  screen.writeText("abc");
  screen.lineEnd();
  EXPECT_EQ(screen.cursorRow(), 1);
}

struct ColourCase {
  int foreground;
  int background;
  std::uint8_t attribute;
};

class AttributeByte : public testing::TestWithParam<ColourCase> {};

TEST_P(AttributeByte, IsStoredWithEveryWrittenAndBlankedCell) {
  const ColourCase c = GetParam();
  TextScreen screen(ScreenSize{80, 25});
  screen.setColours(c.foreground, c.background, std::source_location::current());
  EXPECT_EQ(screen.attribute(), c.attribute);
  screen.writeText("x");
  EXPECT_EQ(screen.cell(1, 1), (ScreenCell{'x', c.attribute}));
  screen.clear();
  EXPECT_EQ(screen.cell(25, 80), (ScreenCell{' ', c.attribute}));
}

// The attribute is the low four bits of the foreground, plus 16 times the low three bits of the
// background, plus 128 when the foreground is 16 or more. So 20 on 0 gives 4 + 128 = 132, and 7 on
// 9 gives 7 + 16 = 23 because 9 loses its top bit.
INSTANTIATE_TEST_SUITE_P(Colours, AttributeByte,
                         testing::Values(ColourCase{7, 0, 7}, ColourCase{9, 0, 9},
                                         ColourCase{15, 1, 31}, ColourCase{20, 0, 132},
                                         ColourCase{7, 9, 23}, ColourCase{0, 7, 0x70},
                                         ColourCase{16, 8, 0x80}, ColourCase{31, 15, 0xFF}));

// Fills the screen with a pattern so that a refused call can be seen to change nothing.
TextScreen patternedScreen(ScreenSize size) {
  TextScreen screen(size);
  screen.setColours(14, 1, std::source_location::current());
  // The last row gets no mark. With 25 rows, rows 1 to 24 hold 'B' to 'Y' in column 1.
  for (int row = 1; row < size.rows; ++row) {
    screen.placeCursor(row, 1);
    screen.putCharacter(static_cast<std::uint8_t>('A' + row));
  }
  // A refused call that moved the cursor to the corner would be noticed from here.
  screen.placeCursor(3, 7);
  return screen;
}

// The caller must take the copy right before this call, after any preparation of its own, or the
// comparison at the end measures the wrong change.
void expectRefusedWithoutChange(const TextScreen& before, TextScreen& screen, auto call) {
  // Handed through the call, so the error has to carry the location it was given and not one taken
  // inside the screen.
  const std::source_location where = std::source_location::current();
  try {
    call(screen, where);
    // Returns from this helper at once, so the comparisons below run only after a RunError.
    FAIL() << "no RunError";
  } catch (const RunError& error) {
    EXPECT_EQ(error.number(), 5);
    EXPECT_EQ(error.message(), "Illegal function call");
    EXPECT_EQ(error.location(), ErrorLocation::of(where));
  }
  EXPECT_EQ(screen.cursorRow(), before.cursorRow());
  EXPECT_EQ(screen.cursorColumn(), before.cursorColumn());
  EXPECT_EQ(screen.attribute(), before.attribute());
  EXPECT_TRUE(std::ranges::equal(screen.cells(), before.cells()));
}

struct ColourRange {
  int foreground;
  int background;
  bool accepted;
};

TEST(TextScreenColours, AcceptsForegroundUpTo31AndBackgroundUpTo15Only) {
  const std::vector<ColourRange> cases = {{0, 0, true},   {31, 0, true},  {0, 15, true},
                                          {31, 15, true}, {32, 0, false}, {0, 16, false},
                                          {-1, 0, false}, {0, -1, false}, {255, 0, false}};
  for (const ColourRange& c : cases) {
    SCOPED_TRACE(testing::Message() << c.foreground << " on " << c.background);
    TextScreen screen = patternedScreen({80, 25});
    const TextScreen before = screen;
    if (c.accepted) {
      EXPECT_NO_THROW(
          screen.setColours(c.foreground, c.background, std::source_location::current()));
    } else {
      expectRefusedWithoutChange(before, screen, [&](TextScreen& s, std::source_location where) {
        s.setColours(c.foreground, c.background, where);
      });
    }
  }
}

// Colours apply from the next write on: the cell keeps 7, although 12 on 2 would give 12 + 32 =
// 44.
TEST(TextScreenColours, LeaveTheCellsAlreadyWrittenAsTheyAre) {
  TextScreen screen(ScreenSize{80, 25});
  screen.writeText("a");
  screen.setColours(12, 2, std::source_location::current());
  EXPECT_EQ(screen.cell(1, 1).attribute, 7);
}

struct CursorRange {
  int rows;
  bool keyLine;
  int row;
  int column;
  bool accepted;
};

// The key line takes the last row away from setCursor. With 25 rows, row 25 is accepted while it
// is off and refused while it is on, when 24 becomes the limit.
TEST(TextScreenCursor, AcceptsTheLastRowOnlyWhileTheKeyLineIsOff) {
  const std::vector<CursorRange> cases = {
      {25, false, 25, 1, true},  {25, true, 25, 1, false},  {25, true, 24, 80, true},
      {25, false, 1, 1, true},   {25, false, 1, 80, true},  {25, false, 0, 1, false},
      {25, false, 26, 1, false}, {25, false, 1, 0, false},  {25, false, 1, 81, false},
      {25, true, 26, 1, false},  {24, false, 24, 1, true},  {24, true, 24, 1, false},
      {24, true, 23, 1, true},   {24, false, 25, 1, false}, {25, false, -1, -1, false}};
  for (const CursorRange& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.rows << " rows, key line " << c.keyLine << ", " << c.row << "," << c.column);
    TextScreen screen = patternedScreen({80, c.rows});
    if (c.keyLine) screen.toggleKeyLine();
    // Copied after the toggle, which itself writes into the last row.
    const TextScreen before = screen;
    if (c.accepted) {
      screen.setCursor(c.row, c.column, std::source_location::current());
      EXPECT_EQ(screen.cursorRow(), c.row);
      EXPECT_EQ(screen.cursorColumn(), c.column);
    } else {
      expectRefusedWithoutChange(before, screen, [&](TextScreen& s, std::source_location where) {
        s.setCursor(c.row, c.column, where);
      });
    }
  }
}

// Column 81 is the pending column, where the next character would first wrap to row 5. Setting
// column 80 ends that state, so the character lands in row 4 and makes the column pending again.
TEST(TextScreenCursor, LeavesThePendingColumn) {
  TextScreen screen(ScreenSize{80, 25});
  screen.placeCursor(4, 81);
  screen.setCursor(4, 80, std::source_location::current());
  screen.putCharacter('z');
  EXPECT_EQ(screen.cell(4, 80).character, 'z');
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 81);
}

}  // namespace
}  // namespace varko
