#include "host/system/TerminalDisplay.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace varko::host {
namespace {

constexpr ScreenSize standardSize{.columns = 80, .rows = 25};

ScreenSize fittedSize(ScreenSize size, const Terminal& terminal) {
  return {.columns = std::min(size.columns, terminal.columns()),
          .rows = std::min(size.rows, terminal.rows())};
}

std::string cursorPosition(int row, int column) {
  return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

// What a stopping signal writes: first CAN, which abandons any escape sequence that a frame
// interrupted halfway left open; the end of a synchronized update; default colours, the cursor's
// default shape, the cursor shown. Once a screen is shown, the cursor goes to the line below it
// (the terminal scrolls when the screen reaches its last row), so that the shell's prompt
// leaves the screen readable.
std::string signalRestoreSequence(bool showing, ScreenSize visible) {
  std::string sequence = "\x18\x1b[?2026l\x1b[0m\x1b[0 q\x1b[?25h";
  if (showing) sequence += cursorPosition(visible.rows, 1) + "\r\n";
  return sequence;
}

}  // namespace

TerminalDisplay::TerminalDisplay(Terminal& terminal)
    : terminal_(terminal),
      size_(fittedSize(standardSize, terminal)),
      visible_(size_),
      renderer_(colourDepthOf(std::getenv("COLORTERM"))) {
  terminal_.setRestoreSequence(signalRestoreSequence(showing_, visible_));
  terminal_.setResizeHandler([this] { onResize(); });
}

TerminalDisplay::~TerminalDisplay() {
  terminal_.setResizeHandler({});
}

void TerminalDisplay::show(const Frame& frame) {
  const std::string bytes = renderer_.render(frame, showing_ ? &shown_ : nullptr, visible_);
  terminal_.write(bytes);
  remember(frame);
  if (!showing_) {
    showing_ = true;
    terminal_.setRestoreSequence(signalRestoreSequence(showing_, visible_));
  }
}

void TerminalDisplay::finish(int row, int column) {
  // The screen stays as the last frame left it; the cursor stands at the console's cursor and
  // gets back the shape and visibility it had before the run (shown, in the terminal's default
  // shape, since neither can be asked of a terminal).
  const std::string end =
      "\x1b[0m" +
      cursorPosition(std::clamp(row, 1, visible_.rows), std::clamp(column, 1, visible_.columns)) +
      "\x1b[0 q\x1b[?25h";
  terminal_.setRestoreSequence(end);
  terminal_.restore();
}

void TerminalDisplay::onResize() {
  visible_ = fittedSize(size_, terminal_);
  terminal_.setRestoreSequence(signalRestoreSequence(showing_, visible_));
  if (showing_) terminal_.write(renderer_.render(shown_, nullptr, visible_));
}

void TerminalDisplay::remember(const Frame& frame) {
  shownCells_.assign(frame.cells.begin(), frame.cells.end());
  shown_ = frame;
  shown_.cells = shownCells_;
  shown_.bells = 0;
}

}  // namespace varko::host
