#pragma once

#include <cstdint>
#include <span>

namespace varko {

// One character cell: a code page 437 character code and its attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink).
struct ScreenCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

enum class CursorShape {
  Hidden,
  Underline,  // overwrite mode of a line input
  HalfBlock,  // insert mode of a line input
};

struct ScreenSize {
  int columns = 80;
  int rows = 25;
};

// Everything the display shows: the cells row by row from the top left, and the cursor.
struct Frame {
  ScreenSize size;
  std::span<const ScreenCell> cells;  // size.rows * size.columns cells
  int cursorRow = 1;                  // 1 to rows
  int cursorColumn = 1;               // 1 to columns (the visible place)
  CursorShape cursorShape = CursorShape::Hidden;
  int bells = 0;  // bells rung since the previous frame
};

// Where the screen is shown. The console calls show() whenever the program is about to wait.
class Display {
 public:
  virtual ~Display() = default;
  // The screen size, taken once at start.
  virtual ScreenSize size() const = 0;
  virtual void show(const Frame& frame) = 0;
  // The end of the run: the cursor left at that cell and given back its shape and visibility,
  // the terminal's settings restored. The screen stays as it is.
  virtual void finish(int row, int column) = 0;
};

}  // namespace varko
