/*
 * Checks how texts, single characters and glyphs move through the rows of the screen. Filling the
 * last column leaves the cursor pending in column W + 1, and the move to the next row waits for
 * the next character. The text area is rows 1 to H - 1; it alone scrolls, while row H stays where
 * it is. A text that does not fit the rest of its row starts on the next one, and writeText must
 * end exactly as that fitting step followed by its characters one by one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

#include "console/TextScreen.h"
#include "support/fakes/ScreenText.h"
#include "support/fixtures/ScreenTestSupport.h"

namespace varko {
namespace {

using test::blanks;
using test::Cursor;
using test::cursorOf;
using test::fullRowText;
using test::geometryName;
using test::screenGeometries;

class TextScreenWriting : public test::ScreenGeometryTest {
 protected:
  // Column 1 holds the letter that markRows gave the row, 'A' for row 1, so the result tells which
  // row's content is here now.
  char markOf(int row) const { return static_cast<char>(screen.cell(row, 1).character); }
};

INSTANTIATE_TEST_SUITE_P(Geometries, TextScreenWriting, screenGeometries(), geometryName);

// From the pending column a carriage return or line feed moves down one row, not two: the wrap and
// the line end count as one. An empty text leaves the state pending.
TEST_P(TextScreenWriting, TheLastColumnLeavesThePendingState) {
  struct FollowUp {
    const char* name;
    std::function<void(TextScreen&)> act;
    Cursor after;
    char atNextRowStart;
  };
  const std::vector<FollowUp> followUps = {
      {"empty writeLine",
       [](TextScreen& s) {
         s.writeText("");
         s.putCharacter(13);
       },
       {2, 1},
       ' '},
      {"a character", [](TextScreen& s) { s.putCharacter('x'); }, {2, 2}, 'x'},
      {"a line feed", [](TextScreen& s) { s.putCharacter(10); }, {2, 1}, ' '},
      {"an empty text", [](TextScreen& s) { s.writeText(""); }, {1, W + 1}, ' '},
      {"a text", [](TextScreen& s) { s.writeText("yz"); }, {2, 3}, 'y'},
  };
  for (const FollowUp& followUp : followUps) {
    SCOPED_TRACE(followUp.name);
    TextScreen s(GetParam());
    s.writeText(std::string(static_cast<std::size_t>(W), '#'));
    ASSERT_EQ(cursorOf(s), (Cursor{1, W + 1}));
    followUp.act(s);
    EXPECT_EQ(cursorOf(s), followUp.after);
    EXPECT_EQ(fullRowText(s, 1), std::string(static_cast<std::size_t>(W), '#'));
    // A blank here shows that the follow-up moved the cursor without writing.
    EXPECT_EQ(s.cell(2, 1).character, followUp.atNextRowStart);
  }
}

TEST_P(TextScreenWriting, ATextThatDoesNotFitTheRestOfTheRowStartsOnTheNext) {
  struct FitCase {
    int length;
    Cursor first;
    Cursor after;
  };
  // From ten cells before the last column, as column 70 of an 80-column row.
  const int start = W - 10;
  // The room is W - start + 1 = 11 cells. Ten characters stop on the last column, eleven fill it
  // and leave it pending, and fifteen move to row 2 as a whole and end in column 16.
  const std::vector<FitCase> cases = {
      {10, {1, start}, {1, W}},
      {11, {1, start}, {1, W + 1}},
      {15, {2, 1}, {2, 16}},
      {W, {2, 1}, {2, W + 1}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.length);
    TextScreen s(GetParam());
    s.setCursor(1, start, std::source_location::current());
    s.writeText(std::string(static_cast<std::size_t>(c.length), 'x'));
    // The blanks reach to the end of the row, so a stray character behind the text fails too.
    // Eleven characters leave W - (W - 11) - 11 = 0 of them.
    EXPECT_EQ(fullRowText(s, c.first.row).substr(c.first.column - 1),
              std::string(static_cast<std::size_t>(c.length), 'x') +
                  blanks(W - (c.first.column - 1) - c.length));
    EXPECT_EQ(cursorOf(s), c.after);
    // A text that moved down must leave nothing in the row it came from.
    if (c.first.row == 2) {
      EXPECT_EQ(fullRowText(s, 1), blanks(W));
    }
  }
}

// Too long for a row of its own, the text still leaves the started row 1 empty. It takes rows 2
// and 3 in full and three cells of row 4.
TEST_P(TextScreenWriting, ATextLongerThanARowBeginsInColumnOneAndWrapsEveryRow) {
  screen.setCursor(1, 5, std::source_location::current());
  const std::string text = std::string(static_cast<std::size_t>(W), 'a') +
                           std::string(static_cast<std::size_t>(W), 'b') + "ccc";
  screen.writeText(text);
  EXPECT_EQ(fullRowText(screen, 1), blanks(W));
  EXPECT_EQ(fullRowText(screen, 2), std::string(static_cast<std::size_t>(W), 'a'));
  EXPECT_EQ(fullRowText(screen, 3), std::string(static_cast<std::size_t>(W), 'b'));
  EXPECT_EQ(fullRowText(screen, 4), "ccc" + blanks(W - 3));
  EXPECT_EQ(cursorOf(screen), (Cursor{4, 4}));
}

TEST_P(TextScreenWriting, AnEmptyTextChangesNothing) {
  markRows();
  screen.placeCursor(5, 9);
  const TextScreen before = screen;
  screen.writeText("");
  EXPECT_EQ(cursorOf(screen), (Cursor{5, 9}));
  EXPECT_TRUE(std::ranges::equal(screen.cells(), before.cells()));
}

// Row H lies below the text area, yet a line end there scrolls the area as well and puts the
// cursor in H - 1, the same place as from H - 1 itself.
TEST_P(TextScreenWriting, ALineEndScrollsTheTextAreaOnlyFromItsLastRowOrTheRowBelow) {
  struct LineEndCase {
    int fromRow;
    bool scrolls;
    Cursor after;
  };
  const std::vector<LineEndCase> cases = {
      {1, false, {2, 1}},
      {H - 2, false, {H - 1, 1}},
      {H - 1, true, {H - 1, 1}},
      {H, true, {H - 1, 1}},
  };
  for (const LineEndCase& c : cases) {
    SCOPED_TRACE(c.fromRow);
    // The cases share one screen, and a scroll in an earlier pass has moved the marks.
    markRows();
    screen.setColours(14, 1, std::source_location::current());
    screen.placeCursor(c.fromRow, 7);
    screen.lineEnd();
    EXPECT_EQ(cursorOf(screen), c.after);
    // After a scroll each row shows the letter of the row below it. With H = 25, row 23 then holds
    // 'A' + 23 = 'X', the mark of row 24.
    for (int row = 1; row < H - 1; ++row) {
      EXPECT_EQ(markOf(row), 'A' + row - 1 + (c.scrolls ? 1 : 0)) << "row " << row;
    }
    if (c.scrolls) {
      EXPECT_EQ(fullRowText(screen, H - 1), blanks(W));
      // The row scrolled in takes the current colours, 14 + 16 = 0x1E. The teletype path takes
      // those under the cursor instead.
      EXPECT_EQ(screen.cell(H - 1, W).attribute, 0x1E);
    } else {
      EXPECT_EQ(markOf(H - 1), 'A' + H - 2);
    }
    EXPECT_EQ(markOf(H), 'A' + H - 1) << "the last row never scrolls";
    screen.setColours(7, 0, std::source_location::current());
  }
}

// Filling row H scrolls nothing yet. The next character first ends the line, which scrolls the
// text area, and then goes to row H - 1 while row H keeps its text.
TEST_P(TextScreenWriting, WritingPastTheLastColumnOfTheLastRowContinuesInTheTextArea) {
  markRows();
  screen.setCursor(H, 1, std::source_location::current());
  screen.writeText(std::string(static_cast<std::size_t>(W), 'z'));
  EXPECT_EQ(cursorOf(screen), (Cursor{H, W + 1}));
  screen.putCharacter('!');
  EXPECT_EQ(fullRowText(screen, H), std::string(static_cast<std::size_t>(W), 'z'));
  EXPECT_EQ(fullRowText(screen, H - 1), "!" + blanks(W - 1));
  EXPECT_EQ(markOf(1), 'B');
  EXPECT_EQ(cursorOf(screen), (Cursor{H - 1, 2}));
}

TEST_P(TextScreenWriting, ScrollingKeepsTheCursorAndTheLastRow) {
  markRows();
  screen.placeCursor(3, 4);
  screen.scrollTextArea();
  EXPECT_EQ(cursorOf(screen), (Cursor{3, 4}));
  EXPECT_EQ(markOf(1), 'B');
  EXPECT_EQ(markOf(H - 2), 'A' + H - 2);
  EXPECT_EQ(fullRowText(screen, H - 1), blanks(W));
  EXPECT_EQ(markOf(H), 'A' + H - 1);
}

// Whatever the path a text takes, the result is that of writing it character by character.
TEST_P(TextScreenWriting, AWholeTextEndsAsItsCharactersWrittenOneByOne) {
  // The starts cover a text that exactly fills its row, one that does not fit, the pending column
  // in the last two rows, and texts with control codes or high codes inside.
  struct BlockCase {
    Cursor start;
    std::string text;
  };
  // The text with a NUL is given its length of 9, because a string built from the bare literal
  // would stop after "nul".
  const std::vector<BlockCase> cases = {
      {{1, 1}, "plain"},
      {{3, W - 4}, "fits!"},
      {{3, W - 4}, "fits not"},
      {{H, W - 1}, "ab"},
      {{H, W + 1}, "next"},
      {{H - 1, W + 1}, "scrolls"},
      {{2, 3}, "tab\there"},
      {{2, 3}, "two\rlines"},
      {{2, 3}, std::string("nul\0glyph", 9)},
      {{2, 3}, "\x7f\xe1\xff high codes"},
      {{1, 1}, std::string(static_cast<std::size_t>(3 * W), 'w')},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.text);
    TextScreen whole(GetParam()), single(GetParam());
    for (TextScreen* s : {&whole, &single}) {
      s->setColours(10, 4, std::source_location::current());
      s->placeCursor(c.start.row, c.start.column);
    }
    whole.writeText(c.text);
    // A single character cannot know how long its text is, so the choice between this row and the
    // next has to be made here, before the first one is written.
    single.fitText(c.text.size());
    for (char ch : c.text) single.putCharacter(static_cast<std::uint8_t>(ch));
    EXPECT_EQ(cursorOf(whole), cursorOf(single));
    EXPECT_TRUE(std::ranges::equal(whole.cells(), single.cells()));
  }
}

// Codes that putCharacter may act on, such as 10 and 13, are stored here like letters. The twelve
// codes fill columns 1 to 12, and code 7 rings no bell.
TEST_P(TextScreenWriting, AGlyphTakesAnyCodeAndTheCurrentAttribute) {
  screen.setColours(12, 0, std::source_location::current());
  const std::vector<std::uint8_t> codes = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31, 0, 255};
  for (std::uint8_t code : codes) screen.putGlyph(code);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(screen.cell(1, static_cast<int>(i) + 1), (ScreenCell{codes[i], 12}));
  }
  EXPECT_EQ(cursorOf(screen), (Cursor{1, static_cast<int>(codes.size()) + 1}));
  EXPECT_EQ(screen.takeBells(), 0);
}

// The wrap out of row H - 1 scrolls the text area, so the glyph lands in the fresh row H - 1. Code
// 13 is stored and does not end the line.
TEST_P(TextScreenWriting, AGlyphFromThePendingColumnGoesToTheNextRow) {
  markRows();
  screen.placeCursor(H - 1, W + 1);
  screen.putGlyph(13);
  EXPECT_EQ(markOf(1), 'B');
  EXPECT_EQ(screen.cell(H - 1, 1).character, 13);
  EXPECT_EQ(cursorOf(screen), (Cursor{H - 1, 2}));
}

// Out-of-range values are pulled to the nearest limit and raise no error: rows to 1 and H, columns
// to 1 and W + 1. So (0, 0) becomes (1, 1).
TEST_P(TextScreenWriting, PlacingTheCursorAllowsThePendingColumnAndStaysOnTheScreen) {
  const std::vector<std::pair<Cursor, Cursor>> cases = {
      {{H, W + 1}, {H, W + 1}}, {{0, 0}, {1, 1}}, {{H + 1, W + 2}, {H, W + 1}}};
  for (const auto& [asked, placed] : cases) {
    screen.placeCursor(asked.row, asked.column);
    EXPECT_EQ(cursorOf(screen), placed);
  }
}

}  // namespace
}  // namespace varko
