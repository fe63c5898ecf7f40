#include "support/fakes/ScreenText.h"

namespace varko::test {

std::string fullRowText(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.columns(); ++column) {
    text += static_cast<char>(screen.cell(row, column).character);
  }
  return text;
}

std::string rowText(const TextScreen& screen, int row) {
  std::string text = fullRowText(screen, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace varko::test
