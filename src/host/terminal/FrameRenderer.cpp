#include "host/terminal/FrameRenderer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "host/terminal/ControlSequences.h"
#include "host/terminal/Cp437.h"

namespace varko::host {
namespace {

// The PC's sixteen colours, and for each the ANSI colour (0 to 7, the bright ones 90 to 97 as
// foreground) that comes nearest on a terminal without 24-bit colour.
struct PcColour {
  std::uint8_t red, green, blue;
  std::uint8_t ansi;
};

constexpr std::array<PcColour, 16> palette = {{
    {0x00, 0x00, 0x00, 0},  // black
    {0x00, 0x00, 0xAA, 4},  // blue
    {0x00, 0xAA, 0x00, 2},  // green
    {0x00, 0xAA, 0xAA, 6},  // cyan
    {0xAA, 0x00, 0x00, 1},  // red
    {0xAA, 0x00, 0xAA, 5},  // magenta
    {0xAA, 0x55, 0x00, 3},  // brown
    {0xAA, 0xAA, 0xAA, 7},  // light grey
    {0x55, 0x55, 0x55, 0},  // dark grey
    {0x55, 0x55, 0xFF, 4},  // light blue
    {0x55, 0xFF, 0x55, 2},  // light green
    {0x55, 0xFF, 0xFF, 6},  // light cyan
    {0xFF, 0x55, 0x55, 1},  // light red
    {0xFF, 0x55, 0xFF, 5},  // light magenta
    {0xFF, 0xFF, 0x55, 3},  // yellow
    {0xFF, 0xFF, 0xFF, 7},  // white
}};

// How light a colour looks (the weights of ITU-R BT.601): dark text on a lighter ground is what a
// display without colours shows in reverse video.
constexpr int lumaOf(const PcColour& c) {
  return 299 * c.red + 587 * c.green + 114 * c.blue;
}

struct CursorStyle {
  CursorShape shape;
  std::string_view decscusr;
};

constexpr std::array<CursorStyle, 2> cursorStyles = {{
    {CursorShape::Underline, sequence::underlineCursor},
    {CursorShape::HalfBlock, sequence::blockCursor},
}};

constexpr int darkGrey = 8;
constexpr int firstBright = 9;

constexpr int foregroundOf(std::uint8_t attribute) {
  return attribute & 0x0F;
}
constexpr int backgroundOf(std::uint8_t attribute) {
  return (attribute >> 4) & 0x07;
}
constexpr bool blinks(std::uint8_t attribute) {
  return (attribute & 0x80) != 0;
}

void appendNumber(std::string& out, int number) {
  out += std::to_string(number);
}

// What the terminal draws text with: its colours (-1: the terminal's own) and attributes.
struct Rendition {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool dim = false;
  bool reverse = false;
  bool blink = false;
  friend bool operator==(const Rendition&, const Rendition&) = default;
};

Rendition renditionOf(std::uint8_t attribute, ColourDepth depth) {
  const int foreground = foregroundOf(attribute);
  const int background = backgroundOf(attribute);
  if (depth != ColourDepth::None) {
    return {.foreground = foreground, .background = background, .blink = blinks(attribute)};
  }
  return {.bold = foreground >= firstBright,
          .dim = foreground == darkGrey,
          .reverse = lumaOf(palette[background]) > lumaOf(palette[foreground]),
          .blink = blinks(attribute)};
}

// The bytes of one frame being built, with what the terminal's cursor and SGR state are at that
// point, so that neither a move nor a colour is written when it would change nothing.
class FrameBytes {
 public:
  FrameBytes(ColourDepth depth, CharacterSet characters) : depth_(depth), characters_(characters) {}

  std::string& bytes() { return out_; }

  // The whole terminal blank, on black where there are colours, whatever its size.
  void clearAll() {
    out_ += sequence::sgrStart;
    out_ += sequence::sgrReset;
    rendition_ = Rendition{};
    if (depth_ != ColourDepth::None) {
      out_ += ';';
      appendBackground(0);
      rendition_.background = 0;
    }
    out_ += sequence::sgrEnd;
    out_ += sequence::homeAndEraseDisplay;
    known_ = true;
    row_ = 1;
    column_ = 1;
  }

  void moveTo(int row, int column) {
    if (row == row_ && column == column_) return;
    out_ += sequence::cursorTo(row, column);
    row_ = row;
    column_ = column;
  }

  // One cell at the cursor. After the frame's last column the terminal's cursor may wait for a
  // line break or stand beyond it, so its place is taken as unknown.
  void put(ScreenCell cell, int lastColumn) {
    setRendition(renditionOf(cell.attribute, depth_));
    appendEncoded(out_, characters_, glyphOf(cell.character));
    column_ = column_ == lastColumn ? 0 : column_ + 1;
  }

 private:
  // Only what differs is set; an attribute that goes off (other than blink) takes a reset.
  void setRendition(const Rendition& wanted) {
    if (known_ && rendition_ == wanted) return;
    out_ += sequence::sgrStart;
    bool first = true;
    auto separate = [&] {
      if (!first) out_ += ';';
      first = false;
    };
    auto add = [&](std::string_view parameter) {
      separate();
      out_ += parameter;
    };
    const bool goesOff = (rendition_.bold && !wanted.bold) || (rendition_.dim && !wanted.dim) ||
                         (rendition_.reverse && !wanted.reverse);
    if (!known_ || goesOff) {
      add(sequence::sgrReset);
      rendition_ = Rendition{};
      known_ = true;
    }
    if (rendition_.foreground != wanted.foreground) {
      separate();
      appendForeground(wanted.foreground);
    }
    if (rendition_.background != wanted.background) {
      separate();
      appendBackground(wanted.background);
    }
    if (wanted.bold && !rendition_.bold) add(sequence::sgrBold);
    if (wanted.dim && !rendition_.dim) add(sequence::sgrDim);
    if (wanted.reverse && !rendition_.reverse) add(sequence::sgrReverse);
    if (rendition_.blink != wanted.blink)
      add(wanted.blink ? sequence::sgrBlink : sequence::sgrNoBlink);
    out_ += sequence::sgrEnd;
    rendition_ = wanted;
  }

  void appendForeground(int colour) {
    const PcColour& pc = palette[colour];
    if (depth_ == ColourDepth::TrueColour) {
      appendRgb(sequence::sgrForegroundRgb, pc);
    } else {
      appendNumber(out_, (colour < 8 ? 30 : 90) + pc.ansi);
    }
  }

  void appendBackground(int colour) {
    const PcColour& pc = palette[colour];
    if (depth_ == ColourDepth::TrueColour) {
      appendRgb(sequence::sgrBackgroundRgb, pc);
    } else {
      appendNumber(out_, 40 + pc.ansi);
    }
  }

  void appendRgb(std::string_view prefix, const PcColour& pc) {
    out_ += prefix;
    appendNumber(out_, pc.red);
    out_ += ';';
    appendNumber(out_, pc.green);
    out_ += ';';
    appendNumber(out_, pc.blue);
  }

  ColourDepth depth_;
  CharacterSet characters_;
  std::string out_;
  bool known_ = false;  // whether rendition_ is what the terminal has
  Rendition rendition_;
  int row_ = 0;  // 0: unknown
  int column_ = 0;
};

const ScreenCell& cellAt(const Frame& frame, int row, int column) {
  return frame.cells[static_cast<std::size_t>(row - 1) * frame.size.columns + (column - 1)];
}

// Every visible cell that differs from the previous frame, in runs of adjacent cells; all of
// them after clearing the terminal when there is no previous frame.
void drawCells(FrameBytes& bytes, const Frame& frame, const Frame* previous, ScreenSize visible) {
  if (previous == nullptr) bytes.clearAll();
  const int rows = std::min(frame.size.rows, visible.rows);
  const int columns = std::min(frame.size.columns, visible.columns);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const ScreenCell& cell = cellAt(frame, row, column);
      if (previous != nullptr && cell == cellAt(*previous, row, column)) continue;
      bytes.moveTo(row, column);
      bytes.put(cell, columns);
    }
  }
}

bool cursorVisible(const Frame& frame) {
  return frame.cursorShape != CursorShape::Hidden;
}

bool sameCursor(const Frame& frame, const Frame& previous) {
  if (frame.cursorShape != previous.cursorShape) return false;
  return !cursorVisible(frame) ||
         (frame.cursorRow == previous.cursorRow && frame.cursorColumn == previous.cursorColumn);
}

std::string_view decscusrOf(CursorShape shape) {
  const auto style = std::find_if(cursorStyles.begin(), cursorStyles.end(),
                                  [&](const CursorStyle& s) { return s.shape == shape; });
  return style->decscusr;
}

}  // namespace

ColourDepth colourDepthOf(const char* noColor, const char* colorterm) {
  if (noColor != nullptr && *noColor != '\0') return ColourDepth::None;
  if (colorterm == nullptr) return ColourDepth::Ansi16;
  const std::string_view value = colorterm;
  return value == "truecolor" || value == "24bit" ? ColourDepth::TrueColour : ColourDepth::Ansi16;
}

std::string FrameRenderer::render(const Frame& frame, const Frame* previous,
                                  ScreenSize visible) const {
  FrameBytes bytes(depth_, characters_);
  drawCells(bytes, frame, previous, visible);
  const bool cellsDrawn = !bytes.bytes().empty();
  if (previous != nullptr && !cellsDrawn && sameCursor(frame, *previous) && frame.bells == 0)
    return {};

  if (cursorVisible(frame)) {
    bytes.moveTo(std::clamp(frame.cursorRow, 1, std::min(frame.size.rows, visible.rows)),
                 std::clamp(frame.cursorColumn, 1, std::min(frame.size.columns, visible.columns)));
    bytes.bytes() += decscusrOf(frame.cursorShape);
    bytes.bytes() += sequence::showCursor;
  }
  bytes.bytes().append(static_cast<std::size_t>(std::max(frame.bells, 0)), '\a');

  // Unknown before the first frame: it may well be showing.
  const bool wasVisible = previous == nullptr || cursorVisible(*previous);
  std::string out;
  out.reserve(bytes.bytes().size() + sequence::beginUpdate.size() + sequence::hideCursor.size() +
              sequence::endUpdate.size());
  out += sequence::beginUpdate;
  if (wasVisible && (cellsDrawn || !cursorVisible(frame))) out += sequence::hideCursor;
  out += bytes.bytes();
  out += sequence::endUpdate;
  return out;
}

}  // namespace varko::host
