#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "console/TextScreen.h"

namespace varko::test {

struct Cursor {
  int row;
  int column;
  friend bool operator==(const Cursor&, const Cursor&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Cursor& c) {
    return out << c.row << "," << c.column;
  }
};

inline Cursor cursorOf(const TextScreen& screen) {
  return {screen.cursorRow(), screen.cursorColumn()};
}

inline std::string blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

// The screen rules are stated for W columns and H rows: a suite on this fixture runs each test
// on the standard screen, on the common terminal size and on a 40-column screen.
class ScreenGeometryTest : public testing::TestWithParam<ScreenSize> {
 protected:
  ScreenGeometryTest() : screen(GetParam()), W(screen.columns()), H(screen.rows()) {}

  // Row r starts with the letter 'A' + r - 1, so that scrolling shows where each row went.
  void markRows() {
    for (int row = 1; row <= H; ++row) {
      screen.placeCursor(row, 1);
      screen.putGlyph(static_cast<std::uint8_t>('A' + row - 1));
    }
  }

  TextScreen screen;
  const int W;
  const int H;
};

inline auto screenGeometries() {
  return testing::Values(ScreenSize{80, 25}, ScreenSize{80, 24}, ScreenSize{40, 25});
}

inline std::string geometryName(const testing::TestParamInfo<ScreenSize>& info) {
  return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
}

}  // namespace varko::test
