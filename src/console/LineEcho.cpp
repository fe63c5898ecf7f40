#include "console/LineEcho.h"

#include <algorithm>

#include "console/Console.h"

namespace varko {

LineEcho::LineEcho(Console& console, bool shown)
    : console_(console), screen_(console.screen()), shown_(shown) {
  if (!shown_) return;
  const int lastTextRow = screen_.rows() - 1;
  if (screen_.cursorColumn() > screen_.columns()) {
    // A prompt that ended in the last column: the line begins at the start of the next row.
    int row = screen_.cursorRow() + 1;
    if (row > lastTextRow) {
      screen_.scrollTextArea();
      row = lastTextRow;
    }
    screen_.placeCursor(row, 1);
  }
  startRow_ = screen_.cursorRow();
  startColumn_ = screen_.cursorColumn();
}

LineEcho::Place LineEcho::placeOf(std::size_t index) const {
  const int width = screen_.columns();
  const int offset = startColumn_ - 1 + static_cast<int>(index);
  return {startRow_ + offset / width, offset % width + 1};
}

std::size_t LineEcho::firstVisibleIndex() const {
  if (startRow_ >= 1) return 0;
  return static_cast<std::size_t>((1 - startRow_) * screen_.columns() - (startColumn_ - 1));
}

void LineEcho::changed(std::string_view text, std::size_t from, std::size_t oldLength,
                       std::size_t cursor) {
  if (!shown_) return;
  const std::size_t end = std::max(text.size(), oldLength);
  std::size_t index = std::max(from, firstVisibleIndex());
  if (index < end) {
    const Place place = placeOf(index);
    screen_.placeCursor(place.row, place.column);
    for (; index < end; ++index) {
      // Past its old end a shortened text leaves blanks.
      screen_.putGlyph(index < text.size() ? static_cast<std::uint8_t>(text[index]) : ' ');
      // Writing past the last row scrolls the text area, and the line's start with it.
      const int offset = startColumn_ - 1 + static_cast<int>(index);
      startRow_ = screen_.cursorRow() - offset / screen_.columns();
    }
  }
  showCursorAt(cursor);
}

void LineEcho::cursorMoved(std::size_t cursor) {
  if (shown_) showCursorAt(cursor);
}

void LineEcho::showCursorAt(std::size_t index) {
  Place place = placeOf(index);
  const int lastTextRow = screen_.rows() - 1;
  if (place.row == lastTextRow + 1 && place.column == 1 && index > 0) {
    // The text before the cursor ends in the last column of the text area's last row.
    screen_.scrollTextArea();
    --startRow_;
    --place.row;
  }
  screen_.placeCursor(std::max(place.row, 1), place.column);
}

void LineEcho::bell() {
  screen_.ringBell();
}

void LineEcho::toggleKeyLine() {
  console_.toggleKeyLine();
}

}  // namespace varko
