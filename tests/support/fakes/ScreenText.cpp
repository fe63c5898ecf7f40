/*
 * Cuts rows out of a grid of cells stored row after row. The overloads for a screen hand its cells
 * and width to those for a span.
 */
#include "support/fakes/ScreenText.h"

namespace varko::test {

std::string fullRowText(std::span<const ScreenCell> cells, int columns, int row) {
  std::string text;
  // Rows count from 1: with 80 columns, row 2 starts at cell 80. The row must lie within the grid,
  // since subspan does not check it.
  for (const ScreenCell& cell : cells.subspan(static_cast<std::size_t>((row - 1) * columns),
                                              static_cast<std::size_t>(columns))) {
    text += static_cast<char>(cell.character);
  }
  return text;
}

std::string rowText(std::span<const ScreenCell> cells, int columns, int row) {
  std::string text = fullRowText(cells, columns, row);
  // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string fullRowText(const TextScreen& screen, int row) {
  return fullRowText(screen.cells(), screen.columns(), row);
}

std::string rowText(const TextScreen& screen, int row) {
  return rowText(screen.cells(), screen.columns(), row);
}

}  // namespace varko::test
