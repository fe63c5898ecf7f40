#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace varko::e2e {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// "#RRGGBB", for failure messages.
std::string describe(Rgb colour);

struct Cell {
  char32_t character = U' ';  // an erased cell reads as a blank
  Rgb foreground;
  Rgb background;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
};

enum class CursorShape { Block, Underline, Bar };

// A terminal emulator of a fixed size that is fed the bytes a program writes and is read back
// cell by cell, as a user would see the terminal. Rows and columns count from 1.
class VtScreen {
 public:
  // The terminal's colours before anything sets them: no colour of the PC palette.
  static constexpr Rgb defaultForeground{0xF0, 0xF0, 0xF0};
  static constexpr Rgb defaultBackground{0x1E, 0x1E, 0x2E};

  // The terminal starts with default colours that are no colour of the PC palette, and with its
  // 16 ANSI colours set to the PC palette's colours, so that what a cell shows can be compared in
  // RGB whether the program speaks 24-bit colour or ANSI colour.
  VtScreen(int columns, int rows);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  // Where the terminal's answers to queries go (the pty's master side).
  void setReplySink(std::function<void(std::string_view)> sink) { replySink_ = std::move(sink); }
  void feed(std::string_view bytes);
  // A new size, as a window that is resized gets; the cells that still fit keep their content.
  void resize(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }

  Cell cell(int row, int column) const;
  // The characters of `length` cells from (row, column) in UTF-8.
  std::string text(int row, int column, int length) const;
  // The whole row in UTF-8 without its trailing blanks.
  std::string row(int row) const;
  bool contains(std::string_view utf8) const;
  // Every row, numbered, for failure messages.
  std::string dump() const;

  int cursorRow() const;
  int cursorColumn() const;
  bool cursorVisible() const { return cursorVisible_; }
  CursorShape cursorShape() const { return cursorShape_; }
  int bells() const { return bells_; }

 private:
  friend struct VtCallbacks;

  int columns_;
  int rows_;
  VTerm* vterm_;
  VTermScreen* screen_;
  std::function<void(std::string_view)> replySink_;
  bool cursorVisible_ = true;
  CursorShape cursorShape_ = CursorShape::Block;
  int bells_ = 0;
};

}  // namespace varko::e2e
