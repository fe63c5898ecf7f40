#pragma once

#include <span>
#include <string>

#include "console/TextScreen.h"

namespace varko::test {

// The characters of a row of a grid of cells `columns` wide, every cell of it.
std::string fullRowText(std::span<const ScreenCell> cells, int columns, int row);
// The same without its trailing blanks.
std::string rowText(std::span<const ScreenCell> cells, int columns, int row);

// The characters of a row of the screen, every cell of it.
std::string fullRowText(const TextScreen& screen, int row);
// The characters of a row of the screen, trailing blanks dropped.
std::string rowText(const TextScreen& screen, int row);

}  // namespace varko::test
