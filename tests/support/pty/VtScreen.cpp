/*
 * Runs libvterm as an in-memory terminal and reads its screen back as characters, RGB colours and
 * cursor state. Bytes enter through feed(), and while libvterm parses them it calls back into
 * VtCallbacks, which updates the cursor and bell members or hands replies to the sink. Cells and
 * the cursor position are not cached but asked of libvterm on each read. The text readers all go
 * through cell(), which turns positions counted from 1 into libvterm's, counted from 0.
 */
#include "support/pty/VtScreen.h"

#include <vterm.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace varko::e2e {

namespace {

// The PC's sixteen text colours, by colour number.
constexpr std::array<Rgb, 16> pcPalette{{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// ANSI numbers its colours red 1, green 2, blue 4; the PC blue 1, green 2, red 4.
int pcColourOfAnsi(int ansi) {
  // Swaps bits 0 and 2 and keeps green and the bright bit: ANSI 3 (red and green) becomes 6, the
  // brown, and ANSI 12 (bright blue) becomes 9.
  return (ansi & 8) | ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2);
}

VTermColor vtermColour(Rgb colour) {
  VTermColor result;
  vterm_color_rgb(&result, colour.red, colour.green, colour.blue);
  return result;
}

// The lead byte tells the length and each later byte carries six bits: U+2500 takes the three-byte
// branch and gives E2 94 80.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string describe(Rgb colour) {
  // Exactly '#', six digits and the terminating zero.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
  return buffer;
}

struct VtCallbacks {
  static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto& screen = *static_cast<VtScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) {
      screen.cursorVisible_ = value->boolean != 0;
    } else if (prop == VTERM_PROP_CURSORSHAPE) {
      switch (value->number) {
        case VTERM_PROP_CURSORSHAPE_UNDERLINE:
          screen.cursorShape_ = CursorShape::Underline;
          break;
        case VTERM_PROP_CURSORSHAPE_BAR_LEFT:
          screen.cursorShape_ = CursorShape::Bar;
          break;
        default:
          screen.cursorShape_ = CursorShape::Block;
          break;
      }
    }
    // Non-zero accepts the change, also for properties not tracked here; on 0 libvterm would not
    // store the new value.
    return 1;
  }

  static int bell(void* user) {
    ++static_cast<VtScreen*>(user)->bells_;
    return 1;
  }

  static void output(const char* bytes, std::size_t length, void* user) {
    auto& screen = *static_cast<VtScreen*>(user);
    // Runs inside feed(), when the input holds a query. Without a sink the reply is dropped.
    if (screen.replySink_) screen.replySink_(std::string_view(bytes, length));
  }
};

namespace {

const VTermScreenCallbacks screenCallbacks{
    .damage = nullptr,
    .moverect = nullptr,
    .movecursor = nullptr,
    .settermprop = &VtCallbacks::setTermProp,
    .bell = &VtCallbacks::bell,
    .resize = nullptr,
    .sb_pushline = nullptr,
    .sb_popline = nullptr,
};

}  // namespace

VtScreen::VtScreen(int columns, int rows)
    : columns_(columns), rows_(rows), vterm_(vterm_new(rows, columns)) {
  if (vterm_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vterm_, 1);
  // libvterm keeps this pointer for its callbacks, so the object must stay at its address while
  // the terminal lives.
  vterm_output_set_callback(vterm_, &VtCallbacks::output, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &screenCallbacks, this);
  VTermState* state = vterm_obtain_state(vterm_);
  const VTermColor foreground = vtermColour(defaultForeground);
  const VTermColor background = vtermColour(defaultBackground);
  vterm_state_set_default_colors(state, &foreground, &background);
  for (int ansi = 0; ansi < 16; ++ansi) {
    const VTermColor colour = vtermColour(pcPalette[pcColourOfAnsi(ansi)]);
    vterm_state_set_palette_color(state, ansi, &colour);
  }
  // The screen has to be reset before use. Coming after the colours, the hard reset erases the
  // cells with the new default background.
  vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() {
  vterm_free(vterm_);
}

void VtScreen::feed(std::string_view bytes) {
  // The parser keeps its state between calls, so an escape sequence or a UTF-8 character may be
  // split over two reads.
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtScreen::resize(int columns, int rows) {
  // Kept in step with libvterm's size, since text(), contains() and dump() take their bounds from
  // these members.
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vterm_, rows, columns);
  vterm_screen_flush_damage(screen_);
}

Cell VtScreen::cell(int row, int column) const {
  VTermScreenCell raw{};
  // Row or column 0 becomes -1 here and is refused like one past the edge.
  if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw)) {
    throw std::out_of_range("cell outside the terminal");
  }
  // A cell may hold a palette index or a default colour; the rgb members read below are valid only
  // after this conversion.
  vterm_screen_convert_color_to_rgb(screen_, &raw.fg);
  vterm_screen_convert_color_to_rgb(screen_, &raw.bg);
  Cell result;
  // Only the first code point is taken, so combining marks are left out.
  result.character = raw.chars[0] == 0 ? U' ' : static_cast<char32_t>(raw.chars[0]);
  result.foreground = {raw.fg.rgb.red, raw.fg.rgb.green, raw.fg.rgb.blue};
  result.background = {raw.bg.rgb.red, raw.bg.rgb.green, raw.bg.rgb.blue};
  result.blink = raw.attrs.blink != 0;
  result.bold = raw.attrs.bold != 0;
  result.reverse = raw.attrs.reverse != 0;
  return result;
}

std::string VtScreen::text(int row, int column, int length) const {
  std::string result;
  // Stops at the right edge instead of throwing: with 80 columns, ten cells from column 78 give
  // three characters.
  for (int c = column; c < column + length && c <= columns_; ++c) {
    appendUtf8(result, cell(row, c).character);
  }
  return result;
}

std::string VtScreen::row(int row) const {
  std::string result = text(row, 1, columns_);
  // On an all-blank row the search gives npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  result.erase(result.find_last_not_of(' ') + 1);
  return result;
}

bool VtScreen::contains(std::string_view utf8) const {
  for (int r = 1; r <= rows_; ++r) {
    // Searches each row on its own with its trailing blanks kept, so text that wraps onto the next
    // row is not found.
    if (text(r, 1, columns_).find(utf8) != std::string::npos) return true;
  }
  return false;
}

std::string VtScreen::dump() const {
  std::string result;
  for (int r = 1; r <= rows_; ++r) {
    char number[16];
    std::snprintf(number, sizeof number, "%2d|", r);
    result += number;
    result += row(r);
    result += '\n';
  }
  result += "cursor at " + std::to_string(cursorRow()) + "," + std::to_string(cursorColumn()) +
            (cursorVisible_ ? " visible" : " hidden") + "\n";
  return result;
}

int VtScreen::cursorRow() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.row + 1;
}

int VtScreen::cursorColumn() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return position.col + 1;
}

}  // namespace varko::e2e
