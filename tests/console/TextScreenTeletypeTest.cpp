/*
 * Checks the byte-wise output path of the screen, which differs from writeText in three ways. It
 * keeps the attribute of the cell it writes on, it wraps as soon as the last column is filled, and
 * it scrolls the whole screen, last row included. Each test starts from rows marked 'A', 'B' and
 * so on in column 1, so a row that moved or was overwritten can be told by its letter. W and H are
 * the width and height of the geometry under test.
 */
#include <gtest/gtest.h>

#include <source_location>
#include <string>
#include <string_view>

#include "console/TextScreen.h"
#include "support/fakes/ScreenText.h"
#include "support/fixtures/ScreenTestSupport.h"

namespace varko {
namespace {

using test::geometryName;
using test::rowText;
using test::screenGeometries;

void teletype(TextScreen& screen, std::string_view bytes) {
  for (char c : bytes) screen.teletype(static_cast<std::uint8_t>(c));
}

// Standard output on the console, as the reports of the ends use it.
class TextScreenTeletype : public test::ScreenGeometryTest {
 protected:
  TextScreenTeletype() { markRows(); }
};

INSTANTIATE_TEST_SUITE_P(Geometries, TextScreenTeletype, screenGeometries(), geometryName);

// The cells were cleared with 14 on 1, which is 14 + 16 = 0x1E, and the text must show that value
// although the current colours are 7 on 0 by then.
TEST_P(TextScreenTeletype, KeepsTheColoursOfTheCellsItWritesOn) {
  screen.setColours(14, 1, std::source_location::current());
  screen.clear();
  screen.setColours(7, 0, std::source_location::current());
  screen.placeCursor(3, 10);
  teletype(screen, "\r\nPath not found\r\n");
  EXPECT_EQ(rowText(screen, 4), "Path not found");
  EXPECT_EQ(screen.cell(4, 1), (ScreenCell{'P', 0x1E}));
  EXPECT_EQ(screen.cursorRow(), 5);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// The two bytes act independently, so a report needs both to reach the start of the next row.
TEST_P(TextScreenTeletype, LineFeedKeepsTheColumnAndReturnKeepsTheRow) {
  screen.placeCursor(2, 6);
  teletype(screen, "\n");
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 6);
  teletype(screen, "\r");
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// Three steps from column 3 go to 2, then 1, then stay at 1. The 'x' therefore replaces the mark.
TEST_P(TextScreenTeletype, BackspaceMovesLeftUpToColumnOne) {
  screen.placeCursor(2, 3);
  teletype(screen, "\b\b\b");
  EXPECT_EQ(screen.cursorColumn(), 1);
  teletype(screen, "x");
  EXPECT_EQ(rowText(screen, 2), "x");
}

TEST_P(TextScreenTeletype, TheBellWritesNothing) {
  screen.placeCursor(2, 3);
  teletype(screen, "\a");
  EXPECT_EQ(screen.takeBells(), 1);
  EXPECT_EQ(screen.cursorColumn(), 3);
  EXPECT_EQ(rowText(screen, 2), "B");
}

// Three bytes from column 2 fill columns 2 to 4 behind the mark, so none of them moves the cursor
// by more than one cell.
TEST_P(TextScreenTeletype, OtherControlBytesAreStoredAsGlyphs) {
  screen.placeCursor(2, 2);
  teletype(screen, "\t\f\x1c");
  EXPECT_EQ(rowText(screen, 2), "B\t\f\x1c");
  EXPECT_EQ(screen.cursorColumn(), 5);
}

TEST_P(TextScreenTeletype, WrapsRightAfterTheLastColumn) {
  screen.placeCursor(2, W);
  teletype(screen, "x");
  EXPECT_EQ(screen.cell(2, W).character, 'x');
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// The full row leaves the cursor in column W + 1 of row 2. The wrap comes before the first byte,
// so the seven characters fill columns 1 to 7 of row 3.
TEST_P(TextScreenTeletype, FromThePendingColumnWrapsFirst) {
  screen.placeCursor(2, 1);
  screen.writeText(std::string(static_cast<std::size_t>(W), '='));
  teletype(screen, "*Break*");
  EXPECT_EQ(rowText(screen, 3), "*Break*");
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 8);
}

// Three colour pairs tell the sources apart: 3 on 0 for the key line, 2 on 5 for the text, 7 on 0
// as the current colours. The first line feed only enters row H. The second moves the key line up
// to H - 1 and blanks row H in attribute 3, taken from the cell under the cursor.
TEST_P(TextScreenTeletype, ScrollsTheWholeScreenFromTheLastRow) {
  screen.setColours(3, 0, std::source_location::current());
  screen.toggleKeyLine();
  screen.setCursor(H - 1, 1, std::source_location::current());
  screen.setColours(2, 5, std::source_location::current());
  screen.writeText("cell colours");
  screen.setColours(7, 0, std::source_location::current());
  screen.placeCursor(H - 1, 3);
  teletype(screen, "\n");
  ASSERT_EQ(screen.cursorRow(), H);
  teletype(screen, "\n");
  EXPECT_EQ(screen.cursorRow(), H);
  EXPECT_EQ(screen.cursorColumn(), 3);
  EXPECT_EQ(rowText(screen, 1), "B");
  EXPECT_EQ(rowText(screen, H - 2), "cell colours");
  EXPECT_EQ(rowText(screen, H - 1).substr(0, 2), "1 ");
  EXPECT_EQ(rowText(screen, H), "");
  EXPECT_EQ(screen.cell(H, 1).attribute, 3) << "the colours of the key line under the cursor";
}

// The 'b' fills the last cell of the screen, and the immediate wrap scrolls at once, so the row
// just completed is found in H - 1. The new row has 4 + 6 * 16 = 0x64 in each column.
TEST_P(TextScreenTeletype, TheNewRowTakesTheAttributeUnderTheCursor) {
  screen.setColours(4, 6, std::source_location::current());
  screen.setCursor(H, 1, std::source_location::current());
  screen.writeText(std::string(static_cast<std::size_t>(W), '-'));
  screen.placeCursor(H, W - 1);
  teletype(screen, "ab");
  EXPECT_EQ(rowText(screen, H - 1), std::string(static_cast<std::size_t>(W - 2), '-') + "ab");
  EXPECT_EQ(rowText(screen, H), "");
  for (int column = 1; column <= W; ++column) ASSERT_EQ(screen.cell(H, column).attribute, 0x64);
  EXPECT_EQ(screen.cursorRow(), H);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

}  // namespace
}  // namespace varko
