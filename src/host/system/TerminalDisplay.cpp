#include "host/system/TerminalDisplay.h"

#include <algorithm>
#include <string>

#include "host/terminal/ControlSequences.h"

namespace varko::host {
namespace {

constexpr ScreenSize standardSize{.columns = 80, .rows = 25};

ScreenSize fittedSize(ScreenSize size, const Terminal& terminal) {
  return {.columns = std::min(size.columns, terminal.columns()),
          .rows = std::min(size.rows, terminal.rows())};
}

ScreenSize screenSizeFor(const Terminal& terminal) {
  const ScreenSize fitted = fittedSize(standardSize, terminal);
  return {.columns = std::max(fitted.columns, smallestScreen.columns),
          .rows = std::max(fitted.rows, smallestScreen.rows)};
}

// What a signal that ends or suspends the run writes: first CAN, which abandons any escape sequence
// that a frame interrupted halfway left open; the end of a synchronized update; default colours,
// the cursor's default shape, the cursor shown. Once a screen is shown, the cursor goes to the line
// below it (the terminal scrolls when the screen reaches its last row), so that the shell's prompt
// leaves the screen readable.
std::string signalRestoreSequence(bool showing, ScreenSize visible) {
  std::string bytes;
  bytes += sequence::cancel;
  bytes += sequence::endUpdate;
  bytes += sequence::resetAttributes;
  bytes += sequence::defaultCursorShape;
  bytes += sequence::showCursor;
  if (showing) {
    bytes += sequence::cursorTo(visible.rows, 1);
    bytes += sequence::newLine;
  }
  return bytes;
}

}  // namespace

TerminalDisplay::TerminalDisplay(Terminal& terminal, ColourDepth colours, CharacterSet characters)
    : terminal_(terminal),
      size_(screenSizeFor(terminal)),
      visible_(fittedSize(size_, terminal)),
      renderer_(colours, characters) {
  terminal_.setRestoreSequence(signalRestoreSequence(showing_, visible_));
  terminal_.setResizeHandler([this] { onResize(); });
}

TerminalDisplay::~TerminalDisplay() {
  terminal_.setResizeHandler({});
}

void TerminalDisplay::show(const Frame& frame) {
  // A resize that came while the program was busy is taken before this frame, which then
  // draws the whole screen anew at the terminal's new size.
  const bool resized = terminal_.takeResize();
  if (resized) fitToTerminal();
  const Frame* previous = showing_ && !resized ? &shown_ : nullptr;
  terminal_.write(renderer_.render(frame, previous, visible_));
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
  std::string end;
  end += sequence::resetAttributes;
  end += sequence::cursorTo(std::clamp(row, 1, visible_.rows),
                            std::clamp(column, 1, visible_.columns));
  end += sequence::defaultCursorShape;
  end += sequence::showCursor;
  terminal_.setRestoreSequence(end);
  terminal_.restore();
}

void TerminalDisplay::onResize() {
  fitToTerminal();
  if (showing_) terminal_.write(renderer_.render(shown_, nullptr, visible_));
}

void TerminalDisplay::fitToTerminal() {
  visible_ = fittedSize(size_, terminal_);
  terminal_.setRestoreSequence(signalRestoreSequence(showing_, visible_));
}

void TerminalDisplay::remember(const Frame& frame) {
  shownCells_.assign(frame.cells.begin(), frame.cells.end());
  shown_ = frame;
  shown_.cells = shownCells_;
  shown_.bells = 0;
}

}  // namespace varko::host
