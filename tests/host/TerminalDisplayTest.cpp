/*
 * Runs the display against a pseudo-terminal and compares the bytes it sends with exact escape
 * sequences. A test builds the terminal on the slave side, then the display on it, shows frames
 * and reads the master side up to a known closing sequence. Each such read uses up the output, so
 * the next one sees only what came later.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <vector>

#include "host/PseudoTerminal.h"
#include "host/system/SignalStops.h"
#include "host/system/TerminalDisplay.h"

namespace varko::host {
namespace {

using namespace test;

// Start of an update that repaints everything: synchronized output on, cursor hidden, then
// attributes straight away. An update of single cells moves the cursor first instead.
const std::string fullRedraw = "\x1b[?2026h\x1b[?25l\x1b[0;";

struct Screen {
  explicit Screen(ScreenSize size)
      : size(size), cells(static_cast<std::size_t>(size.columns * size.rows)) {}
  Frame frame(CursorShape shape = CursorShape::Hidden) const {
    return {.size = size, .cells = cells, .cursorShape = shape};
  }
  ScreenSize size;
  std::vector<ScreenCell> cells;
};

TEST(TerminalDisplayTest, TheSizeIsTheStandardScreenOrTheTerminalsWhereItIsSmaller) {
  struct Case {
    unsigned short columns, rows;
    int expectedColumns, expectedRows;
  };
  // Columns and rows are limited separately: 100x30 gives 80x25, while 80x24 loses only a row.
  for (const Case& c : std::vector<Case>{{100, 30, 80, 25}, {80, 24, 80, 24}, {60, 20, 60, 20}}) {
    const PseudoTerminal pty(c.columns, c.rows);
    Terminal terminal(pty.slave());
    const TerminalDisplay display(terminal);
    EXPECT_EQ(display.size().columns, c.expectedColumns) << c.columns << "x" << c.rows;
    EXPECT_EQ(display.size().rows, c.expectedRows) << c.columns << "x" << c.rows;
  }
}

TEST(TerminalDisplayTest, FramesAreWrittenWholeAndOnlyWhatChanged) {
  const PseudoTerminal pty;
  Terminal terminal(pty.slave());
  TerminalDisplay display(terminal);
  Screen screen(display.size());
  display.show(screen.frame());
  const std::string first = pty.readUntil("\x1b[?2026l");
  EXPECT_TRUE(first.starts_with(altSendsEscape + fullRedraw)) << first;

  display.show(screen.frame());  // unchanged: nothing
  screen.cells[0] = {'A', 7};
  display.show(screen.frame());
  // Compared whole, so any bytes sent for the unchanged frame would stand in front and fail this.
  // Cell 0 is row 1, column 1, and attribute 7 becomes 37;40, white on black.
  EXPECT_EQ(pty.readUntil("\x1b[?2026l"), "\x1b[?2026h\x1b[1;1H\x1b[0;37;40mA\x1b[?2026l");
}

TEST(TerminalDisplayTest, AResizedTerminalGetsTheWholeScreenAgainCutToItsSize) {
  const PseudoTerminal pty;
  const SignalStops signals;
  Terminal terminal(pty.slave());
  TerminalDisplay display(terminal);
  Screen screen(display.size());
  display.show(screen.frame());
  pty.readUntil("\x1b[?2026l");

  pty.resize(60, 20);
  raise(SIGWINCH);
  // The redraw comes from here, with no further call of show, so the display has to remember the
  // last frame.
  terminal.handlePendingResize();
  const std::string redraw = pty.readUntil("\x1b[?2026l");
  EXPECT_TRUE(redraw.starts_with(fullRedraw)) << redraw;
  EXPECT_NE(redraw.find("\x1b[20;1H"), std::string::npos);
  EXPECT_EQ(redraw.find("\x1b[21;1H"), std::string::npos);
  // The screen keeps the size it was built with; only the output is cut, here after row 20.
  EXPECT_EQ(display.size().columns, 80);
  EXPECT_EQ(display.size().rows, 25);
}

TEST(TerminalDisplayTest, FinishPlacesTheCursorGivesItBackAndRestoresTheTerminal) {
  const PseudoTerminal pty;
  const termios before = pty.settings();
  Terminal terminal(pty.slave());
  TerminalDisplay display(terminal);
  const Screen screen(display.size());
  display.show(screen.frame(CursorShape::Underline));
  pty.readUntil("\x1b[?2026l");

  display.finish(24, 81);  // the pending column stands in the last one
  EXPECT_EQ(pty.readUntil(altSendsEscapeOff),
            "\x1b[0m\x1b[24;80H\x1b[0 q\x1b[?25h" + altSendsEscapeOff);
  EXPECT_TRUE(sameSettings(pty.settings(), before));
}

TEST(TerminalDisplayTest, AStoppingSignalLeavesThePromptBelowTheScreen) {
  const PseudoTerminal pty(100, 40);
  const termios before = pty.settings();
  // The signal ends the process that raises it, so a child takes it and the parent examines the
  // terminal afterwards.
  const pid_t child = fork();
  if (child == 0) {
    const SignalStops signals;
    Terminal terminal(pty.slave());
    TerminalDisplay display(terminal);
    const Screen screen(display.size());
    display.show(screen.frame(CursorShape::HalfBlock));
    raise(SIGTERM);
    // Reached only if the signal did not kill the child; a normal exit then fails the WIFSIGNALED
    // check.
    _exit(99);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(sameSettings(pty.settings(), before));
  const std::string bytes = pty.readUntil(altSendsEscapeOff);
  // CAN (\x18) cancels an escape sequence cut off midway, and the second \x1b[?2026l ends an
  // update that may still be open. From row 25 the line feed leads to row 26, which exists because
  // the terminal has 40 rows.
  EXPECT_TRUE(bytes.ends_with("\x1b[?2026l\x18\x1b[?2026l\x1b[0m\x1b[0 q\x1b[?25h\x1b[25;1H\r\n" +
                              altSendsEscapeOff))
      << bytes;
}

}  // namespace
}  // namespace varko::host
