#include "base/TextOperations.h"

#include <algorithm>

namespace varko {

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = upperCaseOf(c);
  return result;
}

bool equalWithoutCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return upperCaseOf(x) == upperCaseOf(y);
         });
}

std::size_t positionOf(std::string_view text, std::string_view in) {
  if (in.empty()) return 0;
  const std::size_t found = in.find(text);
  return found == std::string_view::npos ? 0 : found + 1;
}

}  // namespace varko
