/*
 * Shows frames through TerminalDisplay on a pseudo-terminal and compares the bytes that come out
 * at its other end. A frame is either a redraw of the whole screen or just the changed cells, and
 * the tests tell them apart by how the bytes begin. Window size changes are first noted by the
 * signal handler of SignalStops and taken later, by handlePendingResize or the next frame. The
 * last test runs in a child process, because the signal it raises ends that process.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <string>
#include <vector>

#include "host/system/SignalStops.h"
#include "host/system/TerminalDisplay.h"
#include "support/pty/PseudoTerminal.h"
#include "support/pty/TerminalSettings.h"

namespace varko::host {
namespace {

using namespace e2e;

// Begins a synchronized update, hides the cursor and opens a colour sequence. A frame of changes
// goes on with a cursor position after the first of these instead, so this prefix identifies a
// full redraw.
const std::string fullRedraw = "\x1b[?2026h\x1b[?25l\x1b[0;";
const std::string frameEnd = "\x1b[?2026l";

struct Screen {
  explicit Screen(ScreenSize size)
      : size(size), cells(static_cast<std::size_t>(size.columns * size.rows)) {}
  Frame frame(CursorShape shape = CursorShape::Hidden) const {
    return {.size = size, .cells = cells, .cursorShape = shape};
  }
  ScreenSize size;
  std::vector<ScreenCell> cells;
};

// A display on a pseudo-terminal of the standard size, with a blank screen to show.
struct DisplayOnPty {
  // Shows the screen and reads what the frame wrote.
  std::string show(CursorShape shape = CursorShape::Hidden) {
    // The read looks for the end of a frame, so a frame expected to write nothing has to go to
    // display.show directly.
    display.show(screen.frame(shape));
    return pty.readUntil(frameEnd);
  }

  // The order of the members matters: the settings are saved before Terminal switches to raw mode,
  // the signal handlers are in place before the terminal is taken, and the screen gets its size
  // from the display.
  const PseudoTerminal pty;
  const termios before = pty.settings();
  const SignalStops signals;
  Terminal terminal{pty.slave()};
  TerminalDisplay display{terminal, ColourDepth::Ansi16, CharacterSet::Utf8};
  Screen screen{display.size()};
};

struct SizeCase {
  unsigned short columns, rows;
  int expectedColumns, expectedRows;
};

// Never smaller than the title's positions need: a terminal smaller still shows what fits.
class TerminalDisplaySize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(TerminalDisplaySize, IsTheStandardScreenOrTheTerminalsWhereItIsSmaller) {
  const SizeCase& c = GetParam();
  const PseudoTerminal pty(c.columns, c.rows);
  Terminal terminal(pty.slave());
  const TerminalDisplay display(terminal, ColourDepth::Ansi16, CharacterSet::Utf8);
  EXPECT_EQ(display.size().columns, c.expectedColumns);
  EXPECT_EQ(display.size().rows, c.expectedRows);
}

// Each dimension is cut to 80x25 and then raised to at least 24x13, independently of the other:
// 23x40 gives 24 columns and 25 rows.
INSTANTIATE_TEST_SUITE_P(Terminals, TerminalDisplaySize,
                         ::testing::Values(SizeCase{100, 30, 80, 25}, SizeCase{80, 24, 80, 24},
                                           SizeCase{60, 20, 60, 20}, SizeCase{24, 13, 24, 13},
                                           SizeCase{23, 40, 24, 25}, SizeCase{20, 10, 24, 13}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                           return std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows);
                         });

TEST(TerminalDisplayTest, FramesAreWrittenWholeAndOnlyWhatChanged) {
  DisplayOnPty d;
  const std::string first = d.show();
  // The terminal's own opening sequence comes before the first frame, and there is no earlier
  // frame to compare with, so all is drawn.
  EXPECT_TRUE(first.starts_with(altSendsEscape + fullRedraw)) << first;

  d.display.show(d.screen.frame());  // unchanged: nothing
  d.screen.cells[0] = {'A', 7};
  // Cell 0 is row 1, column 1, and attribute 7 is light grey on black, hence 37;40. The exact
  // match also proves that the unchanged frame wrote nothing, since its bytes would stand in
  // front.
  EXPECT_EQ(d.show(), "\x1b[?2026h\x1b[1;1H\x1b[0;37;40mA" + frameEnd);
}

TEST(TerminalDisplayTest, AResizedTerminalGetsTheWholeScreenAgainCutToItsSize) {
  DisplayOnPty d;
  d.show();
  d.pty.resize(60, 20);
  // The handler has run by the time raise returns, so the change is pending when
  // handlePendingResize looks for it.
  raise(SIGWINCH);
  d.terminal.handlePendingResize();
  const std::string redraw = d.pty.readUntil(frameEnd);
  EXPECT_TRUE(redraw.starts_with(fullRedraw)) << redraw;
  // Row 20 is drawn and row 21 is not, while size() stays 80x25: only the output is cut, and
  // callers keep filling the same screen.
  EXPECT_NE(redraw.find("\x1b[20;1H"), std::string::npos);
  EXPECT_EQ(redraw.find("\x1b[21;1H"), std::string::npos);
  EXPECT_EQ(d.display.size().columns, 80);
  EXPECT_EQ(d.display.size().rows, 25);
}

// A resize that came while nothing waited (the program was busy) is taken by the next frame,
// which draws the whole screen at the new size rather than only what changed at the old one.
TEST(TerminalDisplayTest, AResizeDuringWorkIsTakenBeforeTheNextFrame) {
  DisplayOnPty d;
  d.show();
  d.pty.resize(40, 10);
  raise(SIGWINCH);
  d.screen.cells[0] = {'A', 7};
  const std::string frame = d.show();
  EXPECT_TRUE(frame.starts_with(fullRedraw)) << frame;
  EXPECT_NE(frame.find("\x1b[10;1H"), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[11;1H"), std::string::npos);
  EXPECT_NE(frame.find('A'), std::string::npos);
  d.terminal.handlePendingResize();  // taken already: nothing more is drawn
  // The marker follows whatever was written before it, so reading back the marker alone shows that
  // no second redraw came.
  ASSERT_EQ(write(d.pty.slave(), "|", 1), 1);
  EXPECT_EQ(d.pty.readUntil("|"), "|");
}

TEST(TerminalDisplayTest, FinishPlacesTheCursorGivesItBackAndRestoresTheTerminal) {
  DisplayOnPty d;
  d.show(CursorShape::Underline);
  d.display.finish(24, 81);  // the pending column stands in the last one
  EXPECT_EQ(d.pty.readUntil(altSendsEscapeOff),
            "\x1b[0m\x1b[24;80H\x1b[0 q\x1b[?25h" + altSendsEscapeOff);
  // The Terminal object still exists here, so it is finish that gives the settings back, not the
  // destructor.
  EXPECT_TRUE(sameSettings(d.pty.settings(), d.before));
}

TEST(TerminalDisplayTest, AStoppingSignalLeavesThePromptBelowTheScreen) {
  const PseudoTerminal pty(100, 40);
  const termios before = pty.settings();
  const pid_t child = fork();
  if (child == 0) {
    const SignalStops signals;
    Terminal terminal(pty.slave());
    TerminalDisplay display(terminal, ColourDepth::Ansi16, CharacterSet::Utf8);
    const Screen screen(display.size());
    display.show(screen.frame(CursorShape::HalfBlock));
    raise(SIGTERM);
    // Reached only if the signal did not end the child. _exit skips the exit handlers and buffered
    // output inherited from the test program, and 99 fails the check of WIFSIGNALED.
    _exit(99);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(sameSettings(pty.settings(), before));
  const std::string bytes = pty.readUntil(altSendsEscapeOff);
  // After the end of the frame, \x18 cancels an escape sequence that the signal may have cut in
  // half, and a second end of update closes a frame that may still be open. The cursor then goes
  // to row 25, the last of the screen, and the line break puts the prompt on row 26 of the 40.
  EXPECT_TRUE(bytes.ends_with("\x1b[?2026l\x18\x1b[?2026l\x1b[0m\x1b[0 q\x1b[?25h\x1b[25;1H\r\n" +
                              altSendsEscapeOff))
      << bytes;
}

}  // namespace
}  // namespace varko::host
