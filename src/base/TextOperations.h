#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varko {

// Case in code page 437 texts: only "a" to "z" and "A" to "Z" have it; every other byte, the
// accented letters included, stays as it is.
constexpr char upperCaseOf(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string upperCase(std::string_view text);
bool equalWithoutCase(std::string_view a, std::string_view b);

// The 1-based index of the first occurrence of `text` in `in`; 0 when it does not occur and
// whenever `in` is empty.
std::size_t positionOf(std::string_view text, std::string_view in);

}  // namespace varko
