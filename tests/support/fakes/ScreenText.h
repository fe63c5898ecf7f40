#pragma once

#include <string>

#include "console/TextScreen.h"

namespace varko::test {

// The characters of a row of the screen, every cell of it.
std::string fullRowText(const TextScreen& screen, int row);
// The characters of a row of the screen, trailing blanks dropped.
std::string rowText(const TextScreen& screen, int row);

}  // namespace varko::test
