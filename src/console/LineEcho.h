#pragma once

#include <cstddef>
#include <string_view>

#include "console/LineEditor.h"

namespace varko {

class TextScreen;

// The line editor's effects on the console. A shown line is echoed on the screen from where
// the cursor stands when the editing begins, wrapping at the right edge and scrolling the text
// area; a hidden one shows nothing of its text, not even the cursor's moves. Either way the
// bell and the key line act.
class LineEcho : public LineOutput {
 public:
  LineEcho(TextScreen& screen, bool shown);

  void changed(std::string_view text, std::size_t from, std::size_t oldLength,
               std::size_t cursor) override;
  void cursorMoved(std::size_t cursor) override;
  void bell() override;
  void toggleKeyLine() override;

 private:
  struct Place {
    int lineRow;  // the line's own rows, from 0
    int row;
    int column;
  };

  // Where the character at `index` stands; rows above the screen once a long line scrolled.
  Place placeOf(std::size_t index) const;
  int rowOf(int lineRow) const;
  // A row of the line that is not on the screen yet: writing into it scrolls the text area.
  bool beyondTextArea(Place place) const;
  void textAreaScrolled(int rows);
  void showCursorAt(std::size_t index);

  TextScreen& screen_;
  bool shown_;
  // Where the line begins, and the row of its second screen row; both move up whenever the
  // text area scrolls under the line. A line begun on the last row keeps its first row there,
  // outside the text area, and goes on in the text area's last row.
  int startRow_ = 1;
  int startColumn_ = 1;
  int secondRow_ = 2;
};

}  // namespace varko
