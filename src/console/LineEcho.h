#pragma once

#include <cstddef>
#include <string_view>

#include "console/LineEditor.h"

namespace varko {

class Console;
class TextScreen;

// The line editor's effects on the console. A shown line is echoed on the screen from where
// the cursor stands when the editing begins, wrapping at the right edge and scrolling the text
// area; a hidden one shows nothing of its text, not even the cursor's moves. Either way the
// bell and the key line act.
class LineEcho : public LineOutput {
 public:
  LineEcho(Console& console, bool shown);

  void changed(std::string_view text, std::size_t from, std::size_t oldLength,
               std::size_t cursor) override;
  void cursorMoved(std::size_t cursor) override;
  void bell() override;
  void toggleKeyLine() override;

 private:
  struct Place {
    int row;
    int column;
  };

  // Where the character at `index` stands; rows above the screen once a long line scrolled.
  Place placeOf(std::size_t index) const;
  std::size_t firstVisibleIndex() const;
  void showCursorAt(std::size_t index);

  Console& console_;
  TextScreen& screen_;
  bool shown_;
  // Where the line begins; the row moves up whenever the text area scrolls under the line.
  int startRow_ = 1;
  int startColumn_ = 1;
};

}  // namespace varko
