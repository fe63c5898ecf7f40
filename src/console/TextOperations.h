#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varko {

// Only "a" to "z" change; every other byte, the accented letters included, stays.
std::string upperCase(std::string_view text);

// The 1-based index of the first occurrence of `text` in `in`; 0 when it does not occur and
// whenever `in` is empty.
std::size_t positionOf(std::string_view text, std::string_view in);

}  // namespace varko
