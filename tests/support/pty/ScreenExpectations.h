#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "support/pty/VtScreen.h"

namespace varko::e2e {

// The PC colours the program's screens use.
inline constexpr Rgb black{0x00, 0x00, 0x00};
inline constexpr Rgb lightGrey{0xAA, 0xAA, 0xAA};
inline constexpr Rgb darkGrey{0x55, 0x55, 0x55};
inline constexpr Rgb lightBlue{0x55, 0x55, 0xFF};
inline constexpr Rgb lightCyan{0x55, 0xFF, 0xFF};
inline constexpr Rgb white{0xFF, 0xFF, 0xFF};

struct Span {
  std::string_view text;  // UTF-8
  Rgb foreground;
};

// The text stands from (row, column) in that foreground on black, not blinking.
::testing::AssertionResult shows(const VtScreen& screen, int row, int column, std::string_view text,
                                 Rgb foreground);
// The spans stand one after another from (row, column).
::testing::AssertionResult showsSpans(const VtScreen& screen, int row, int column,
                                      std::initializer_list<Span> spans);
// Every cell of the row from `column` on is a blank on black.
::testing::AssertionResult blankFrom(const VtScreen& screen, int row, int column);
// Every row but the listed ones is blank on black.
::testing::AssertionResult blankExcept(const VtScreen& screen, std::initializer_list<int> rows);
::testing::AssertionResult cursorAt(const VtScreen& screen, int row, int column);
::testing::AssertionResult sameTerminalSettings(const termios& before, const termios& after);

// For PtyRun::waitUntil: the row reads exactly `text`.
inline auto rowReads(int row, std::string text) {
  return [row, text = std::move(text)](const VtScreen& s) { return s.row(row) == text; };
}

class PtyRun;
// Sends SIGTERM: the run ends by it and leaves the terminal's settings and cursor as they were.
void expectSigtermRestoresTheTerminal(PtyRun& run);

}  // namespace varko::e2e
