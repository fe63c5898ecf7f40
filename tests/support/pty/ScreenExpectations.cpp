/*
 * Compares the emulated screen and the terminal's settings with what a test expects, and explains
 * a mismatch in the assertion's message. Text checks go cell by cell through showsCells, which
 * compares characters and colours; the blank checks build on blankFrom. Rows and columns count
 * from 1. The checks look at the screen as it stands and do not wait, so the test must first have
 * let the output arrive.
 */
#include "support/pty/ScreenExpectations.h"

#include <signal.h>

#include <algorithm>
#include <string>

#include "support/pty/PtyRun.h"
#include "support/pty/TerminalSettings.h"

namespace varko::e2e {

namespace {

// Expects well-formed UTF-8, since the lead byte alone decides how many bytes are taken.
std::u32string decodeUtf8(std::string_view text) {
  std::u32string result;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload bits. For E2 82 AC the length is 3 and the mask 0x0F,
    // giving 2; the following bytes add six bits each, making 0x82 and then 0x20AC.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    result += c;
    i += static_cast<std::size_t>(length);
  }
  return result;
}

std::string at(int row, int column) {
  return "(" + std::to_string(row) + "," + std::to_string(column) + ")";
}

::testing::AssertionResult showsCells(const VtScreen& screen, int row, int column,
                                      std::string_view text, Rgb foreground) {
  const std::u32string expected = decodeUtf8(text);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int c = column + static_cast<int>(i);
    // Checked before the cell is fetched, so text that is too long fails with its own message
    // instead of asking for a column outside the screen.
    if (c > screen.columns()) {
      return ::testing::AssertionFailure() << "\"" << text << "\" runs past the right edge";
    }
    const Cell cell = screen.cell(row, c);
    if (cell.character != expected[i]) {
      return ::testing::AssertionFailure()
             << "expected \"" << text << "\" at " << at(row, column) << ", row " << row
             << " reads \"" << screen.row(row) << "\"\n"
             << screen.dump();
    }
    // The right character is not enough: the background must be black and the cell must not blink.
    if (cell.foreground != foreground || cell.background != black || cell.blink) {
      return ::testing::AssertionFailure()
             << "cell " << at(row, c) << " of \"" << text << "\" is " << describe(cell.foreground)
             << " on " << describe(cell.background) << (cell.blink ? " blinking" : "")
             << ", expected " << describe(foreground) << " on " << describe(black);
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult shows(const VtScreen& screen, int row, int column, std::string_view text,
                                 Rgb foreground) {
  return showsCells(screen, row, column, text, foreground);
}

::testing::AssertionResult showsSpans(const VtScreen& screen, int row, int column,
                                      std::initializer_list<Span> spans) {
  for (const Span& span : spans) {
    if (auto result = showsCells(screen, row, column, span.text, span.foreground); !result) {
      return result;
    }
    // The next span starts right after this one, counted in code points, not bytes: "é" takes two
    // bytes but moves the column by 1.
    column += static_cast<int>(decodeUtf8(span.text).size());
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult blankFrom(const VtScreen& screen, int row, int column) {
  for (int c = column; c <= screen.columns(); ++c) {
    const Cell cell = screen.cell(row, c);
    // The foreground is not compared, as it does not show on a blank.
    if (cell.character != U' ' || cell.background != black) {
      return ::testing::AssertionFailure()
             << "cell " << at(row, c) << " is not a blank on black: row " << row << " reads \""
             << screen.row(row) << "\", background " << describe(cell.background) << "\n"
             << screen.dump();
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult blankExcept(const VtScreen& screen, std::initializer_list<int> rows) {
  for (int r = 1; r <= screen.rows(); ++r) {
    // Listed rows are skipped altogether, so their contents need checks of their own.
    if (std::find(rows.begin(), rows.end(), r) != rows.end()) continue;
    if (auto result = blankFrom(screen, r, 1); !result) return result;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult cursorAt(const VtScreen& screen, int row, int column) {
  if (screen.cursorRow() == row && screen.cursorColumn() == column) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "cursor at " << at(screen.cursorRow(), screen.cursorColumn()) << ", expected "
         << at(row, column);
}

::testing::AssertionResult sameTerminalSettings(const termios& before, const termios& after) {
  if (sameSettings(before, after)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "terminal settings before: " << describe(before)
                                       << "\n                  after:  " << describe(after);
}

// Call it on a started run that is still going; it ends the program.
void expectSigtermRestoresTheTerminal(PtyRun& run) {
  run.sendSignal(SIGTERM);
  // A failed ASSERT leaves this function at once, so the checks below run only for an ended
  // program. The caller itself carries on.
  ASSERT_TRUE(run.waitForExit(5s)) << run.screen().dump();
  // The program must die by the signal itself; a handler that ends with exit code 143 gives no
  // terminating signal and fails here.
  EXPECT_EQ(run.terminatingSignal(), SIGTERM);
  // The settings can still be read after the exit because PtyRun keeps its slave side open.
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
  EXPECT_TRUE(run.screen().cursorVisible());
  EXPECT_EQ(run.screen().cursorShape(), CursorShape::Block);
}

}  // namespace varko::e2e
