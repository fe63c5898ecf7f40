/*
 * Compares, byte for byte, the escape sequences that a FrameRenderer returns for a frame with the
 * ones a terminal is expected to get. The rendering tests fill a Screen of three columns by two
 * rows, turn it into a Frame and pass it to render together with the frame shown before and the
 * size of the terminal. A null previous frame stands for a terminal whose contents are unknown and
 * leads to a full drawing; otherwise differences alone are expected. As the whole output is one
 * string, the order of hiding, drawing, placing the cursor and ringing is checked along with the
 * content.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/FrameRenderer.h"

namespace varko::host {
namespace {

// Synchronized output, private mode 2026: a terminal that knows it holds back painting until the
// closing sequence, so no half-drawn frame is seen. Output that isn't empty is expected to be
// wrapped in this pair, and empty output to have neither.
const std::string begin = "\x1b[?2026h";
const std::string end = "\x1b[?2026l";
// Expected where a cursor may be visible while cells are drawn: on a first frame, or after a frame
// that showed one. After a frame with a hidden cursor it is left out.
const std::string hide = "\x1b[?25l";

// A small screen whose cells a test sets one by one, and the frame that shows it.
struct Screen {
  // The cells start out as ScreenCell's defaults, which the first-frame test expects to appear as
  // blanks in light grey on black.
  explicit Screen(ScreenSize size)
      : size(size), cells(static_cast<std::size_t>(size.columns * size.rows)) {}

  // Rows and columns count from 1, as in the cursor sequences, so on the small screen (2, 3) is
  // index 1 * 3 + 3 - 1 = 5, the last cell. Nothing checks the range; a caller must stay within
  // the size.
  void set(int row, int column, std::uint8_t character, std::uint8_t attribute = 7) {
    cells[static_cast<std::size_t>((row - 1) * size.columns + column - 1)] = {character, attribute};
  }
  // With the cursor hidden by default, tests about cells get no cursor sequences in their output.
  Frame frame(CursorShape shape = CursorShape::Hidden, int row = 1, int column = 1) const {
    return {.size = size,
            .cells = cells,
            .cursorRow = row,
            .cursorColumn = column,
            .cursorShape = shape,
            .bells = 0};
  }

  ScreenSize size;
  std::vector<ScreenCell> cells;
};

// Three columns are just enough for two changed cells with an unchanged one between them.
constexpr ScreenSize small{.columns = 3, .rows = 2};

FrameRenderer rendererFor(ColourDepth depth, CharacterSet characters = CharacterSet::Utf8) {
  return {depth, characters};
}

// The bytes that show `after` on a terminal that shows `before`, in 16 colours.
std::string change(const Screen& before, const Screen& after,
                   ColourDepth depth = ColourDepth::Ansi16) {
  // Both frames hide their cursor in the same place, so whatever is returned comes from the cells.
  // The terminal is taken to be as large as the screen, so nothing is cut off.
  const Frame previous = before.frame();
  return rendererFor(depth).render(after.frame(), &previous, after.size);
}

// The black ground is set before the clearing, because many terminals erase with the current
// background. After that the blanks need just their foreground, 37. Row 2 starts with a move of
// its own, and 0x1F on its last cell changes both colours: foreground 15 is 97, ground 1 is 44.
TEST(FrameRendererTest, FirstFrameClearsTheTerminalOnBlackAndDrawsEveryCell) {
  Screen screen(small);
  screen.set(2, 3, 'Z', 0x1F);
  EXPECT_EQ(rendererFor(ColourDepth::Ansi16).render(screen.frame(), nullptr, small),
            begin + hide + "\x1b[0;40m\x1b[H\x1b[2J" + "\x1b[37m   " + "\x1b[2;1H  " +
                "\x1b[97;44mZ" + end);
}

// Not even the synchronized-output pair is sent, so an idle screen costs no bytes.
TEST(FrameRendererTest, AnUnchangedFrameEmitsNothing) {
  Screen screen(small);
  screen.set(1, 2, 'A', 0x4E);
  EXPECT_EQ(change(screen, screen), "");
}

// The position differs, yet with the cursor hidden in both frames it must not count as a change.
TEST(FrameRendererTest, AHiddenCursorThatMovedChangesNothingVisible) {
  const Screen screen(small);
  const Frame previous = screen.frame(CursorShape::Hidden, 1, 1);
  EXPECT_EQ(rendererFor(ColourDepth::Ansi16)
                .render(screen.frame(CursorShape::Hidden, 2, 3), &previous, small),
            "");
}

TEST(FrameRendererTest, ChangedCellsAreWrittenInRunsOfAdjacentCells) {
  const Screen before(small);
  struct Case {
    const char* name;
    std::vector<int> columns;  // changed on row 2
    std::string cells;
  };
  // A run starts with a move, and the first one with a full colour setting led by a reset, as the
  // renderer doesn't rely on colours left by earlier output. In the last case column 2 is skipped
  // by a second move, while the colours stay in force and aren't repeated.
  const std::vector<Case> cases = {
      {"one cell", {3}, "\x1b[2;3H\x1b[0;37;40mX"},
      {"adjacent cells", {1, 2}, "\x1b[2;1H\x1b[0;37;40mXX"},
      {"a gap between", {1, 3}, "\x1b[2;1H\x1b[0;37;40mX\x1b[2;3HX"},
  };
  for (const Case& c : cases) {
    Screen after(small);
    for (int column : c.columns) after.set(2, column, 'X');
    EXPECT_EQ(change(before, after), begin + c.cells + end) << c.name;
  }
}

TEST(FrameRendererTest, ColoursInSixteenAndTwentyFourBits) {
  struct Case {
    std::uint8_t attribute;
    std::string ansi;
    std::string trueColour;
  };
  // The low four bits are the foreground, the next three the ground and the top bit blinking. PC
  // colours have blue as 1 and red as 4, ANSI the reverse: 0x84 is foreground 4, so 31, on ground
  // 0, so 40, and blinks, so 5. In 24 bits colour 6 is brown, 170;85;0, where a plain mix would
  // give 170;170;0.
  const std::vector<Case> cases = {
      {0x07, "0;37;40", "0;38;2;170;170;170;48;2;0;0;0"},
      {0x1F, "0;97;44", "0;38;2;255;255;255;48;2;0;0;170"},
      {0x84, "0;31;40;5", "0;38;2;170;0;0;48;2;0;0;0;5"},
      {0x6E, "0;93;43", "0;38;2;255;255;85;48;2;170;85;0"},
      {0x08, "0;90;40", "0;38;2;85;85;85;48;2;0;0;0"},
      {0x3C, "0;91;46", "0;38;2;255;85;85;48;2;0;170;170"},
      {0x52, "0;32;45", "0;38;2;0;170;0;48;2;170;0;170"},
      {0xF9, "0;94;47;5", "0;38;2;85;85;255;48;2;170;170;170;5"},
  };
  const Screen before(small);
  for (const Case& c : cases) {
    Screen after(small);
    after.set(1, 1, 'c', c.attribute);
    EXPECT_EQ(change(before, after, ColourDepth::Ansi16),
              begin + "\x1b[1;1H\x1b[" + c.ansi + "mc" + end)
        << int(c.attribute);
    EXPECT_EQ(change(before, after, ColourDepth::TrueColour),
              begin + "\x1b[1;1H\x1b[" + c.trueColour + "mc" + end)
        << int(c.attribute);
  }
}

// From 0x07 to 0x87 just the blink bit changes, so 5 is enough. From 0x87 to 0x17 the ground
// becomes 44 and 25 ends the blinking, while foreground 37 is kept.
TEST(FrameRendererTest, OnlyTheChangedPartOfTheColoursIsRepeated) {
  const Screen before(small);
  Screen after(small);
  after.set(1, 1, 'a', 0x07);
  after.set(1, 2, 'b', 0x87);
  after.set(1, 3, 'c', 0x17);
  EXPECT_EQ(change(before, after), begin + "\x1b[1;1H\x1b[0;37;40ma\x1b[5mb\x1b[44;25mc" + end);
}

TEST(FrameRendererTest, EveryCodeIsItsCodePage437GlyphInUtf8) {
  struct Case {
    std::uint8_t code;
    std::string utf8;
  };
  // Codes below 32 are pictures on a PC screen. Sent as raw bytes, 7, 13 and 27 would ring, return
  // the carriage or start an escape sequence instead of filling a cell.
  const std::vector<Case> cases = {
      {225, "\xC3\x9F"},      // sharp s
      {0, " "},               // a blank
      {1, "\xE2\x98\xBA"},    // white smiling face
      {7, "\xE2\x80\xA2"},    // bullet, not the bell
      {13, "\xE2\x99\xAA"},   // eighth note, not a line end
      {27, "\xE2\x86\x90"},   // leftwards arrow, not an escape
      {127, "\xE2\x8C\x82"},  // house
      {'A', "A"},
      {219, "\xE2\x96\x88"},  // full block
  };
  const Screen before(small);
  for (const Case& c : cases) {
    Screen after(small);
    after.set(1, 2, c.code);
    EXPECT_EQ(change(before, after), begin + "\x1b[1;2H\x1b[0;37;40m" + c.utf8 + end)
        << int(c.code);
  }
}

TEST(FrameRendererTest, TheCursorIsShapedAndShownAfterDrawingOrStaysHidden) {
  struct Case {
    CursorShape shape;
    std::string cursor;
  };
  // The parameter 4 selects a steady underline and 2 a steady block, which stands in for the half
  // block. Drawing moves the terminal's cursor, so it is hidden first and placed again before it
  // is shown; a cursor that is to be hidden needs nothing more at the end.
  const std::vector<Case> cases = {
      {CursorShape::Underline, "\x1b[2;3H\x1b[4 q\x1b[?25h"},
      {CursorShape::HalfBlock, "\x1b[2;3H\x1b[2 q\x1b[?25h"},
      {CursorShape::Hidden, ""},
  };
  const Screen before(small);
  Screen after(small);
  after.set(1, 1, 'x');
  for (const Case& c : cases) {
    const Frame previous = before.frame(CursorShape::Underline, 1, 1);
    EXPECT_EQ(rendererFor(ColourDepth::Ansi16).render(after.frame(c.shape, 2, 3), &previous, small),
              begin + hide + "\x1b[1;1H\x1b[0;37;40mx" + c.cursor + end)
        << static_cast<int>(c.shape);
  }
}

// Without changed cells there is no drawing to hide the cursor from. Position, shape and
// visibility go out together even if just one of them differs: a move repeats the shape, and a new
// shape repeats the position.
TEST(FrameRendererTest, ACursorChangeAloneMovesOrHidesOnlyTheCursor) {
  const Screen screen(small);
  const FrameRenderer renderer = rendererFor(ColourDepth::Ansi16);
  const Frame shown = screen.frame(CursorShape::Underline, 1, 1);
  EXPECT_EQ(renderer.render(screen.frame(CursorShape::Underline, 1, 2), &shown, small),
            begin + "\x1b[1;2H\x1b[4 q\x1b[?25h" + end);
  EXPECT_EQ(renderer.render(screen.frame(CursorShape::HalfBlock, 1, 1), &shown, small),
            begin + "\x1b[1;1H\x1b[2 q\x1b[?25h" + end);
  EXPECT_EQ(renderer.render(screen.frame(CursorShape::Hidden, 1, 1), &shown, small),
            begin + hide + end);
}

// Bells are events, not part of the picture. Two frames with equal cells and cursors must still
// produce output when the new one has a count, one BEL byte for each.
TEST(FrameRendererTest, BellsRingEvenWhenNothingElseChanged) {
  const Screen screen(small);
  const Frame previous = screen.frame();
  Frame ringing = screen.frame();
  ringing.bells = 2;
  EXPECT_EQ(rendererFor(ColourDepth::Ansi16).render(ringing, &previous, small),
            begin + "\a\a" + end);
}

TEST(FrameRendererTest, NothingIsDrawnBeyondTheEdgesOfASmallerTerminal) {
  Screen screen(small);
  screen.set(1, 3, 'X');
  screen.set(2, 1, 'Y');
  const ScreenSize visible{.columns = 2, .rows = 1};
  // One row of two columns is drawn, and the cursor wanted at row 2, column 3 is held at the
  // nearest visible cell, row 1, column 2.
  EXPECT_EQ(
      rendererFor(ColourDepth::Ansi16)
          .render(screen.frame(CursorShape::Underline, 2, 3), nullptr, visible),
      begin + hide + "\x1b[0;40m\x1b[H\x1b[2J\x1b[37m  " + "\x1b[1;2H\x1b[4 q\x1b[?25h" + end);
  // Both changed cells, (1, 3) and (2, 1), lie outside the terminal, so the update comes out
  // empty.
  const Screen blank(small);
  const Frame previous = blank.frame();
  EXPECT_EQ(rendererFor(ColourDepth::Ansi16).render(screen.frame(), &previous, visible), "");
}

TEST(FrameRendererTest, TheDepthIsWhatNoColorAndColortermAskFor) {
  struct Case {
    const char* noColor;
    const char* colorterm;
    ColourDepth depth;
  };
  // A NO_COLOR that isn't empty wins over COLORTERM, whatever its value; an empty one counts as
  // unset. Of the COLORTERM values here, truecolor and 24bit ask for 24 bits, and others fall back
  // to 16 colours.
  const std::vector<Case> cases = {
      {nullptr, nullptr, ColourDepth::Ansi16},     {nullptr, "truecolor", ColourDepth::TrueColour},
      {nullptr, "24bit", ColourDepth::TrueColour}, {nullptr, "256color", ColourDepth::Ansi16},
      {nullptr, "", ColourDepth::Ansi16},          {"1", nullptr, ColourDepth::None},
      {"yes", "truecolor", ColourDepth::None},     {"", "truecolor", ColourDepth::TrueColour},
  };
  for (const Case& c : cases) {
    // Streaming a null C string is undefined, hence the word put in its place.
    EXPECT_EQ(colourDepthOf(c.noColor, c.colorterm), c.depth)
        << (c.noColor ? c.noColor : "unset") << " " << (c.colorterm ? c.colorterm : "unset");
  }
}

// Without colours the PC's attributes keep what they stand for: bright text is bold, dark grey
// dim, dark text on a lighter ground reversed; blinking still blinks.
TEST(FrameRendererTest, WithoutColoursAttributesBecomeBoldDimAndReverse) {
  struct Case {
    std::uint8_t attribute;
    std::string sgr;
  };
  // Intensity comes first, then reverse, then blinking: 0x78 is dark grey on light grey, so 2 and
  // 7, and 0xF0 is black on light grey with the blink bit, so 7 and 5. In 0x17 the ground is the
  // darker one, so light grey on blue stays plain.
  const std::vector<Case> cases = {
      {0x07, "0"},     {0x09, "0;1"}, {0x0B, "0;1"},   {0x0F, "0;1"}, {0x08, "0;2"},
      {0x70, "0;7"},   {0x71, "0;7"}, {0x1F, "0;1"},   {0x4E, "0;1"}, {0x87, "0;5"},
      {0x78, "0;2;7"}, {0x17, "0"},   {0xF0, "0;7;5"}, {0x3C, "0;1"},
  };
  const Screen before(small);
  for (const Case& c : cases) {
    Screen after(small);
    after.set(1, 1, 'c', c.attribute);
    EXPECT_EQ(change(before, after, ColourDepth::None),
              begin + "\x1b[1;1H\x1b[" + c.sgr + "mc" + end)
        << int(c.attribute);
  }
}

// The reset before clearing names no ground, so the terminal's own stays. An attribute is dropped
// by a full reset: bold a is followed by 0 before b, and dim c by 0 before the blanks. The first
// blank needs no sequence, as the clearing left plain text in force.
TEST(FrameRendererTest, WithoutColoursTheFirstFrameClearsInTheTerminalsOwnColours) {
  Screen screen(small);
  screen.set(1, 2, 'a', 0x0F);
  screen.set(1, 3, 'b', 0x07);
  screen.set(2, 1, 'c', 0x08);
  EXPECT_EQ(rendererFor(ColourDepth::None).render(screen.frame(), nullptr, small),
            begin + hide + "\x1b[0m\x1b[H\x1b[2J" + " \x1b[1ma\x1b[0mb" + "\x1b[2;1H\x1b[2mc" +
                "\x1b[0m  " + end);
}

TEST(FrameRendererTest, GlyphsInAOneByteCharacterSet) {
  struct Case {
    std::uint8_t code;
    std::string latin1;
    std::string latin9;
  };
  // A glyph missing from the set becomes a question mark, still one byte for one cell, so the
  // cells after it keep their columns.
  const std::vector<Case> cases = {
      {225, "\xDF", "\xDF"},  // sharp s
      {132, "\xE4", "\xE4"},  // a with diaeresis
      {156, "\xA3", "\xA3"},  // pound sign
      {172, "\xBC", "?"},     // one quarter: Latin-9 has the OE ligature there
      {219, "?", "?"},        // full block
      {127, "?", "?"},        // house
      {'A', "A", "A"},       {0, " ", " "},
  };
  const Screen before(small);
  for (const Case& c : cases) {
    Screen after(small);
    after.set(1, 2, c.code);
    // The helper for changes always renders UTF-8, so the two frames are passed to render directly
    // here.
    const Frame previous = before.frame();
    EXPECT_EQ(rendererFor(ColourDepth::Ansi16, CharacterSet::Latin1)
                  .render(after.frame(), &previous, small),
              begin + "\x1b[1;2H\x1b[0;37;40m" + c.latin1 + end)
        << int(c.code);
    EXPECT_EQ(rendererFor(ColourDepth::Ansi16, CharacterSet::Latin9)
                  .render(after.frame(), &previous, small),
              begin + "\x1b[1;2H\x1b[0;37;40m" + c.latin9 + end)
        << int(c.code);
  }
}

}  // namespace
}  // namespace varko::host
