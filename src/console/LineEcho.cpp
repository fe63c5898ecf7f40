#include "console/LineEcho.h"

#include <algorithm>

#include "console/TextScreen.h"

namespace varko {

LineEcho::LineEcho(TextScreen& screen, bool shown) : screen_(screen), shown_(shown) {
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
  secondRow_ = std::min(startRow_ + 1, screen_.rows());
}

LineEcho::Place LineEcho::placeOf(std::size_t index) const {
  const int width = screen_.columns();
  const int offset = startColumn_ - 1 + static_cast<int>(index);
  const int lineRow = offset / width;
  return {lineRow, rowOf(lineRow), offset % width + 1};
}

int LineEcho::rowOf(int lineRow) const {
  return lineRow == 0 ? startRow_ : secondRow_ + lineRow - 1;
}

bool LineEcho::beyondTextArea(Place place) const {
  return place.lineRow > 0 && place.row >= screen_.rows();
}

void LineEcho::textAreaScrolled(int rows) {
  if (startRow_ < screen_.rows()) startRow_ -= rows;
  secondRow_ -= rows;
}

void LineEcho::changed(std::string_view text, std::size_t from, std::size_t oldLength,
                       std::size_t cursor) {
  if (!shown_) return;
  const std::size_t end = std::max(text.size(), oldLength);
  bool placed = false;
  for (std::size_t index = from; index < end; ++index) {
    const Place place = placeOf(index);
    if (place.row < 1) {
      placed = false;  // scrolled off the top
      continue;
    }
    if (!placed || place.column == 1) {
      if (beyondTextArea(place)) {
        // From the end of the row before, the screen's own wrap scrolls the text area.
        screen_.placeCursor(rowOf(place.lineRow - 1), screen_.columns() + 1);
      } else {
        screen_.placeCursor(place.row, place.column);
      }
      placed = true;
    }
    // Past its old end a shortened text leaves blanks.
    screen_.putGlyph(index < text.size() ? static_cast<std::uint8_t>(text[index]) : ' ');
    if (place.lineRow > 0 && screen_.cursorRow() != place.row) {
      textAreaScrolled(place.row - screen_.cursorRow());
    }
  }
  showCursorAt(cursor);
}

void LineEcho::cursorMoved(std::size_t cursor) {
  if (shown_) showCursorAt(cursor);
}

void LineEcho::showCursorAt(std::size_t index) {
  Place place = placeOf(index);
  if (beyondTextArea(place)) {
    // The text before the cursor ends in the last column of the text area's last row.
    screen_.scrollTextArea();
    textAreaScrolled(1);
    place = placeOf(index);
  }
  screen_.placeCursor(std::max(place.row, 1), place.column);
}

void LineEcho::bell() {
  screen_.ringBell();
}

void LineEcho::toggleKeyLine() {
  screen_.toggleKeyLine();
}

}  // namespace varko
