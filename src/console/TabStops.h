#pragma once

#include <cstddef>

namespace varko {

// Tab stops stand every eight columns, on the screen and in the line being edited.
inline constexpr std::size_t tabWidth = 8;

}  // namespace varko
