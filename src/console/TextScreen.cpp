/*
 * Keeps a character screen in memory as a grid of cells with a cursor and a current attribute.
 * Rows 1 to rows - 1 form the scrolling text area; the last row stands apart and can hold the key
 * line. Ordinary output goes through storeGlyph, which leaves the cursor in a pending column,
 * columns + 1, after filling a row and wraps only when another glyph arrives. teletype follows
 * other rules: it wraps at once, keeps the attributes of the cells and scrolls the whole screen,
 * last row included.
 */
#include "console/TextScreen.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "console/TabStops.h"
#include "errors/RunError.h"

namespace varko {
namespace {

constexpr std::uint8_t blank = ' ';
constexpr int keyWidth = 8;

// The labels of the function-key line; keys beyond the tenth have none.
constexpr std::array<std::string_view, 10> keyLabels = {"1", "2", "3", "4", "5",
                                                        "6", "7", "8", "9", "10"};

// A screen needs a text area of at least one row above its last row.
ScreenSize usable(ScreenSize size) {
  return {std::max(size.columns, 1), std::max(size.rows, 2)};
}

// Foregrounds 16 to 31 are 0 to 15 with the blink bit, and backgrounds 8 to 15 fold onto 0 to 7:
// foreground 20 on background 1 gives 0x94.
std::uint8_t attributeOf(int foreground, int background) {
  const int blink = foreground >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15) | blink);
}

}  // namespace

// At column 75 of 80 there are 6 cells left, so 7 characters need a fresh line. In the pending
// column none are left and any non-empty text does; at column 1 a new line would gain nothing,
// however long the text.
bool needsFreshLine(std::size_t length, int column, int width) {
  if (length == 0 || column == 1) return false;
  const long cellsLeft = static_cast<long>(width) - (column - 1);
  return static_cast<long>(length) > cellsLeft;
}

TextScreen::TextScreen(ScreenSize size)
    : size_(usable(size)),
      cells_(static_cast<std::size_t>(size_.columns) * size_.rows, ScreenCell{blank, 7}) {}

// Rows and columns count from 1 and lie row after row: at 80 columns, row 2 column 1 is index 80.
// The pending column must not be passed, as it would address the next row's first cell.
const ScreenCell& TextScreen::cell(int row, int column) const {
  return cells_[static_cast<std::size_t>(row - 1) * size_.columns + (column - 1)];
}

ScreenCell& TextScreen::at(int row, int column) {
  return cells_[static_cast<std::size_t>(row - 1) * size_.columns + (column - 1)];
}

void TextScreen::blankRow(int row) {
  blankRow(row, attribute_);
}

void TextScreen::blankRow(int row, std::uint8_t attribute) {
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>(row - 1) * size_.columns;
  std::fill(first, first + size_.columns, ScreenCell{blank, attribute});
}

void TextScreen::drawKeyLine() {
  blankRow(size_.rows);
  // One label per 8 columns: 80 columns show all ten, 40 show five, and fewer than 8 show none.
  const int keys = std::min<int>(size_.columns / keyWidth, keyLabels.size());
  for (int key = 0; key < keys; ++key) {
    int column = key * keyWidth + 1;
    for (char c : keyLabels[key]) {
      // Only the character is set; the attribute stays as blankRow left it.
      at(size_.rows, column++).character = static_cast<std::uint8_t>(c);
    }
  }
}

void TextScreen::clear() {
  for (int row = 1; row < size_.rows; ++row) blankRow(row);
  if (keyLineOn_) {
    drawKeyLine();
  } else {
    blankRow(size_.rows);
  }
  row_ = 1;
  column_ = 1;
}

void TextScreen::setCursor(int row, int column, std::source_location where) {
  // While the key line is shown its row is out of reach; otherwise the cursor may stand on the
  // last row.
  const int lastRow = keyLineOn_ ? size_.rows - 1 : size_.rows;
  if (row < 1 || row > lastRow || column < 1 || column > size_.columns) {
    throw RunError(ErrorNumber::IllegalFunctionCall, where);
  }
  row_ = row;
  column_ = column;
}

void TextScreen::setColours(int foreground, int background, std::source_location where) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    throw RunError(ErrorNumber::IllegalFunctionCall, where);
  }
  attribute_ = attributeOf(foreground, background);
}

void TextScreen::fitText(std::size_t length) {
  if (needsFreshLine(length, column_, size_.columns)) lineEnd();
}

void TextScreen::writeText(std::string_view text) {
  fitText(text.size());
  if (text.empty()) return;
  // Even after fitText this can fail, for a text longer than a whole row that starts at column 1.
  const bool fitsOnRow = column_ + static_cast<long>(text.size()) - 1 <= size_.columns;
  const bool plain = std::none_of(text.begin(), text.end(),
                                  [](char c) { return static_cast<std::uint8_t>(c) < 32; });
  if (fitsOnRow && plain) {
    // One block of cells: no wrap, no control code, so the cursor only moves along the row.
    ScreenCell* cell = &at(row_, column_);
    for (char c : text) *cell++ = ScreenCell{static_cast<std::uint8_t>(c), attribute_};
    // A text that ends in the last column leaves the cursor in the pending column, just as
    // storeGlyph would.
    column_ += static_cast<int>(text.size());
    return;
  }
  for (char c : text) putCharacter(static_cast<std::uint8_t>(c));
}

void TextScreen::putCharacter(std::uint8_t code) {
  using Action = void (TextScreen::*)();
  // Codes below 32 without an entry stay null and are stored as glyphs, like the codes from 32 up.
  static constexpr std::array<Action, 32> controls = [] {
    std::array<Action, 32> table{};
    table[7] = &TextScreen::ringBell;
    table[9] = &TextScreen::tab;
    table[10] = &TextScreen::lineEnd;
    table[11] = &TextScreen::home;
    table[12] = &TextScreen::clear;
    table[13] = &TextScreen::lineEnd;
    table[28] = &TextScreen::cursorRight;
    table[29] = &TextScreen::cursorLeft;
    table[30] = &TextScreen::cursorUp;
    table[31] = &TextScreen::cursorDown;
    return table;
  }();
  if (code < controls.size() && controls[code] != nullptr) {
    (this->*controls[code])();
  } else {
    storeGlyph(code);
  }
}

void TextScreen::putGlyph(std::uint8_t code) {
  storeGlyph(code);
}

void TextScreen::storeGlyph(std::uint8_t code) {
  // The wrap is delayed until here, so filling the last column of the text area does not scroll by
  // itself.
  if (column_ > size_.columns) lineEnd();
  at(row_, column_) = ScreenCell{code, attribute_};
  ++column_;
}

void TextScreen::lineEnd() {
  // From the last row the line goes on in the text area: with 25 rows, a line end on row 24 or 25
  // scrolls rows 1 to 24 and leaves the cursor on row 24.
  if (row_ == size_.rows) row_ = size_.rows - 1;
  if (row_ == size_.rows - 1) {
    scrollTextArea();
  } else {
    ++row_;
  }
  column_ = 1;
}

void TextScreen::tab() {
  // One blank is stored unconditionally, so a cursor already on a stop moves a full step, from
  // column 9 to 17. The loop's width check stops at the right edge when the width is not a
  // multiple of 8.
  storeGlyph(blank);
  while ((column_ - 1) % static_cast<int>(tabWidth) != 0 && column_ <= size_.columns)
    storeGlyph(blank);
}

void TextScreen::home() {
  row_ = 1;
  column_ = 1;
}

// The cursor codes treat the pending column as the last one and never scroll.
void TextScreen::cursorRight() {
  if (column_ < size_.columns) {
    ++column_;
  } else if (row_ < size_.rows - 1) {
    ++row_;
    column_ = 1;
  }
}

void TextScreen::cursorLeft() {
  if (column_ > 1) {
    // From the pending column this lands on the last column, not the one before it.
    --column_;
  } else if (row_ != 1 && row_ != size_.rows) {
    --row_;
    column_ = size_.columns;
  }
}

void TextScreen::cursorUp() {
  // The last row is not left by this move, so the cursor does not pass between it and the text
  // area.
  if (row_ != 1 && row_ != size_.rows) --row_;
}

void TextScreen::cursorDown() {
  if (row_ < size_.rows - 1) ++row_;
}

void TextScreen::toggleKeyLine() {
  if (keyLineOn_) {
    keyLineOff();
  } else {
    keyLineOn_ = true;
    drawKeyLine();
  }
}

void TextScreen::keyLineOff() {
  // With the key line already off, the last row may hold ordinary text, which blanking would
  // erase.
  if (!keyLineOn_) return;
  keyLineOn_ = false;
  blankRow(size_.rows);
}

void TextScreen::placeCursor(int row, int column) {
  row_ = std::clamp(row, 1, size_.rows);
  // The pending column is allowed, so a caller can place the cursor there and let the next glyph
  // wrap and, if need be, scroll.
  column_ = std::clamp(column, 1, size_.columns + 1);
}

void TextScreen::scrollTextArea() {
  auto areaStart = cells_.begin();
  auto lastAreaRow = cells_.begin() + static_cast<std::ptrdiff_t>(size_.rows - 2) * size_.columns;
  // Moves rows 2 to rows - 1 up by one and leaves the last row alone. With only 2 rows nothing is
  // copied and row 1 is just blanked. The cursor does not move.
  std::copy(areaStart + size_.columns, lastAreaRow + size_.columns, areaStart);
  blankRow(size_.rows - 1);
}

void TextScreen::teletype(std::uint8_t code) {
  using Action = void (TextScreen::*)();
  static constexpr std::array<Action, 14> controls = [] {
    std::array<Action, 14> table{};
    table[7] = &TextScreen::ringBell;
    table[8] = &TextScreen::teletypeBackspace;
    table[10] = &TextScreen::teletypeNewRow;
    table[13] = &TextScreen::teletypeReturn;
    return table;
  }();
  if (code < controls.size() && controls[code] != nullptr) {
    (this->*controls[code])();
    return;
  }
  // Other output can leave the cursor in the pending column, so that wrap is made up before the
  // cell is addressed.
  if (column_ > size_.columns) teletypeReturnAndFeed();
  at(row_, column_).character = code;
  // Unlike storeGlyph this wraps at once, so a character in the last column of the last row
  // scrolls the screen immediately.
  if (++column_ > size_.columns) teletypeReturnAndFeed();
}

void TextScreen::teletypeBackspace() {
  if (column_ > 1) --column_;
}

void TextScreen::teletypeReturn() {
  column_ = 1;
}

void TextScreen::teletypeReturnAndFeed() {
  // The return comes first, so when the screen scrolls, the new row takes its attribute from
  // column 1.
  teletypeReturn();
  teletypeNewRow();
}

// The console's own line feed: down one row, the whole screen scrolling from the last one.
// The new row takes the attribute of the cell under the cursor, as the PC's teletype does.
void TextScreen::teletypeNewRow() {
  if (row_ < size_.rows) {
    ++row_;
    return;
  }
  // The column is limited to the width because the cursor may be pending, where no cell of this
  // row exists.
  scrollWholeScreen(at(row_, std::min(column_, size_.columns)).attribute);
}

void TextScreen::scrollWholeScreen(std::uint8_t attribute) {
  std::copy(cells_.begin() + size_.columns, cells_.end(), cells_.begin());
  blankRow(size_.rows, attribute);
}

int TextScreen::takeBells() {
  // Reading also resets the count to zero, so the same bells are not handed out twice.
  return std::exchange(bells_, 0);
}

}  // namespace varko
