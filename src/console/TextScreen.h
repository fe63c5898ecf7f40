#pragma once

#include <cstddef>
#include <cstdint>
#include <source_location>
#include <span>
#include <string_view>
#include <vector>

#include "seams/Display.h"

namespace varko {

// The fit rule on a row of `width` columns with the cursor (or a stream) at `column`: whether a
// text of `length` characters must begin on a fresh line. An empty text always fits.
bool needsFreshLine(std::size_t length, int column, int width);

// The cell grid with its cursor, attribute and function-key line: the truth of what the
// display shows. Rows 1 to H - 1 are the text area that writing scrolls; row H lies outside it.
class TextScreen {
 public:
  explicit TextScreen(ScreenSize size);

  ScreenSize size() const { return size_; }
  int columns() const { return size_.columns; }
  int rows() const { return size_.rows; }
  const ScreenCell& cell(int row, int column) const;
  std::span<const ScreenCell> cells() const { return cells_; }

  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }  // columns() + 1: pending after the last column
  std::uint8_t attribute() const { return attribute_; }
  bool keyLineOn() const { return keyLineOn_; }

  // Blanks the text area (and row H, or draws the key line there); cursor to 1,1.
  void clear();
  // RunError 5 at `where` when out of range; nothing changes then.
  void setCursor(int row, int column, std::source_location where);
  void setColours(int foreground, int background, std::source_location where);
  // The fit rule for a text of `length` characters about to be written.
  void fitText(std::size_t length);
  // The fit rule, then every character of the text by the character rules.
  void writeText(std::string_view text);
  // One character by the character rules, control codes acting.
  void putCharacter(std::uint8_t code);
  // One character stored as its glyph whatever its code (the echo of a typed line).
  void putGlyph(std::uint8_t code);
  void lineEnd();
  void toggleKeyLine();
  // The key line's off-switch of the end of the run.
  void keyLineOff();

  // Raw cursor placement for the line editor's moves: row 1 to H, column 1 to W + 1.
  void placeCursor(int row, int column);
  // Scrolls rows 2 to H - 1 up by one; row H - 1 is blanked in the current attribute.
  void scrollTextArea();

  // A byte of standard output when it is the console: the console's own line handling
  // (13 to column 1, 10 down a row, the whole screen scrolling at the bottom, 7 the bell),
  // every other byte taking the colours of the cell it lands on.
  void teletype(std::uint8_t code);

  void ringBell() { ++bells_; }
  // Bells rung since the last call.
  int takeBells();

 private:
  ScreenCell& at(int row, int column);
  void blankRow(int row);
  void blankRow(int row, std::uint8_t attribute);
  void drawKeyLine();
  void storeGlyph(std::uint8_t code);
  void tab();
  void home();
  void cursorRight();
  void cursorLeft();
  void cursorUp();
  void cursorDown();
  void teletypeBackspace();
  void teletypeReturn();
  void teletypeNewRow();
  void teletypeReturnAndFeed();
  void scrollWholeScreen(std::uint8_t attribute);

  ScreenSize size_;
  std::vector<ScreenCell> cells_;
  int row_ = 1;
  int column_ = 1;
  std::uint8_t attribute_ = 7;
  bool keyLineOn_ = false;
  int bells_ = 0;
};

}  // namespace varko
