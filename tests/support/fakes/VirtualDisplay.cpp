/*
 * Copies each frame shown into a list and adds up its bells, so that tests can look at any frame
 * afterwards.
 */
#include "support/fakes/VirtualDisplay.h"

#include <stdexcept>

#include "support/fakes/ScreenText.h"

namespace varko::test {

const ScreenCell& RecordedFrame::cell(int row, int column) const {
  // Both count from 1: with 80 columns, row 2, column 1 is cell 80. Past the end of the grid at()
  // throws, but a column that is too large reads from a following row.
  return cells.at(static_cast<std::size_t>(row - 1) * size.columns + (column - 1));
}

std::string RecordedFrame::rowText(int row) const {
  // The qualifier is needed because the member of the same name hides the free function.
  return test::rowText(cells, size.columns, row);
}

void VirtualDisplay::show(const Frame& frame) {
  frames_.push_back(RecordedFrame{frame.size,
                                  {frame.cells.begin(), frame.cells.end()},
                                  frame.cursorRow,
                                  frame.cursorColumn,
                                  frame.cursorShape,
                                  frame.bells});
  bells_ += frame.bells;
}

void VirtualDisplay::finish(int row, int column) {
  // A second call replaces the position; only the count shows that there were two.
  finished_ = FinishCall{row, column};
  ++finishCount_;
}

const RecordedFrame& VirtualDisplay::lastFrame() const {
  if (frames_.empty()) throw std::logic_error("no frame has been shown");
  return frames_.back();
}

}  // namespace varko::test
