/*
 * Checks the key line that TextScreen keeps on its bottom row: how it is drawn, switched, cleared
 * and left alone by scrolling. Drawing and blanking use the colours set at that moment, so the
 * tests change colours between steps to tell which call painted the row. Switching the line
 * replaces what stood on the row, and that text does not come back.
 */
#include <gtest/gtest.h>

#include <source_location>
#include <string>
#include <vector>

#include "console/TextScreen.h"
#include "support/fakes/ScreenText.h"

namespace varko {
namespace {

using test::fullRowText;

// A failed ASSERT leaves only this helper, at the first wrong cell, and the calling test goes on.
void expectRowAttribute(const TextScreen& screen, int row, std::uint8_t attribute) {
  for (int column = 1; column <= screen.columns(); ++column) {
    ASSERT_EQ(screen.cell(row, column).attribute, attribute)
        << "row " << row << ", column " << column;
  }
}

// Ten keys of eight cells each fill the 80 columns; the two digits of "10" take one of its blanks.
const std::string keyLine80 =
    "1       2       3       4       5       6       7       8       9       10      ";

// Row 25 is written on as well, since with the key line off it must be blanked like the others.
TEST(TextScreenClear, BlanksEveryRowInTheCurrentAttributeWhileTheKeyLineIsOff) {
  TextScreen screen(ScreenSize{80, 25});
  screen.writeText("dirt");
  screen.setCursor(25, 3, std::source_location::current());
  screen.writeText("more");
  screen.setColours(11, 0, std::source_location::current());
  screen.clear();
  for (const ScreenCell& cell : screen.cells()) ASSERT_EQ(cell, (ScreenCell{' ', 11}));
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(TextScreenClear, DrawsTheKeyLineAnewWhileItIsOn) {
  TextScreen screen(ScreenSize{80, 25});
  screen.toggleKeyLine();
  // The line was drawn before this change of colours, so attribute 11 on row 25 proves that
  // clear() draws it again.
  screen.setColours(11, 0, std::source_location::current());
  screen.placeCursor(7, 7);
  screen.clear();
  EXPECT_EQ(fullRowText(screen, 25), keyLine80);
  expectRowAttribute(screen, 25, 11);
  for (int row = 1; row < 25; ++row) {
    EXPECT_EQ(fullRowText(screen, row), std::string(80, ' '));
    expectRowAttribute(screen, row, 11);
  }
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(TextScreenKeyLine, HasOneKeyOfEightCellsPerEightColumns) {
  struct Width {
    int columns;
    std::string line;
  };
  // At 44 columns five whole keys fit and 4 cells stay blank. At 132 there would be room for 16
  // keys, but there are ten, which leaves 132 - 80 = 52 blanks.
  const std::vector<Width> widths = {
      {80, keyLine80},
      {40, "1       2       3       4       5       "},
      {44, "1       2       3       4       5           "},
      {132, keyLine80 + std::string(52, ' ')},
  };
  for (const Width& w : widths) {
    SCOPED_TRACE(w.columns);
    TextScreen screen(ScreenSize{w.columns, 25});
    screen.toggleKeyLine();
    EXPECT_EQ(fullRowText(screen, 25), w.line);
  }
}

TEST(TextScreenKeyLine, TogglesInTheCurrentAttributeWithoutMovingTheCursor) {
  TextScreen screen(ScreenSize{80, 24});
  screen.setCursor(24, 1, std::source_location::current());
  screen.writeText("bottom text");
  screen.setCursor(5, 9, std::source_location::current());
  screen.setColours(20, 2, std::source_location::current());

  screen.toggleKeyLine();
  EXPECT_TRUE(screen.keyLineOn());
  EXPECT_EQ(fullRowText(screen, 24), keyLine80);
  // Foreground 20 is 16 + 4: the 16 becomes the top bit 0x80, the 4 stays, and background 2 adds
  // 0x20, together 0xA4. After the second switch, foreground 1 on background 3 gives 0x31.
  expectRowAttribute(screen, 24, 0xA4);
  EXPECT_EQ(screen.cursorRow(), 5);
  EXPECT_EQ(screen.cursorColumn(), 9);

  screen.setColours(1, 3, std::source_location::current());
  screen.toggleKeyLine();
  EXPECT_FALSE(screen.keyLineOn());
  EXPECT_EQ(fullRowText(screen, 24), std::string(80, ' '));
  expectRowAttribute(screen, 24, 0x31);
  EXPECT_EQ(screen.cursorRow(), 5);
  EXPECT_EQ(screen.cursorColumn(), 9);
}

TEST(TextScreenKeyLine, StaysThroughLineEndsOnTheTextArea) {
  TextScreen screen(ScreenSize{80, 25});
  screen.toggleKeyLine();
  // One cell is left on row 24, too few for "xy", so the text goes whole to a new line, which
  // scrolls the text area. The line end scrolls once more and "xy" ends on row 23, while row 25
  // stays in place.
  screen.setCursor(24, 80, std::source_location::current());
  screen.writeText("xy");
  screen.lineEnd();
  EXPECT_EQ(fullRowText(screen, 25), keyLine80);
  EXPECT_EQ(fullRowText(screen, 23).substr(0, 2), "xy");
}

// Unlike the toggle, keyLineOff() never turns the line on, and while it is off the text on the
// bottom row is kept. While it is on, the row is blanked in the current colours, here attribute 2.
TEST(TextScreenKeyLine, TheEndOfRunSwitchBlanksTheLineOnlyWhenItIsOn) {
  TextScreen screen(ScreenSize{80, 25});
  screen.setCursor(25, 1, std::source_location::current());
  screen.writeText("kept");
  screen.keyLineOff();
  EXPECT_EQ(fullRowText(screen, 25).substr(0, 4), "kept");

  screen.toggleKeyLine();
  screen.setColours(2, 0, std::source_location::current());
  screen.keyLineOff();
  EXPECT_FALSE(screen.keyLineOn());
  EXPECT_EQ(fullRowText(screen, 25), std::string(80, ' '));
  expectRowAttribute(screen, 25, 2);
}

}  // namespace
}  // namespace varko
