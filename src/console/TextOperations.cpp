/*
 * Byte-wise text helpers for capitals and 1-based searching.
 */
#include "console/TextOperations.h"

namespace varko {

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  return result;
}

std::size_t positionOf(std::string_view text, std::string_view in) {
  // Without this, an empty text in an empty string would give 1.
  if (in.empty()) return 0;
  const std::size_t found = in.find(text);
  return found == std::string_view::npos ? 0 : found + 1;
}

}  // namespace varko
