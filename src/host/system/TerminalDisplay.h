#pragma once

#include <vector>

#include "host/system/Terminal.h"
#include "host/terminal/FrameRenderer.h"
#include "seams/Display.h"

namespace varko::host {

// The smallest screen whose positions the program's screens use (the title's row 13 and
// column 24): the screen is never smaller, whatever the terminal.
inline constexpr ScreenSize smallestScreen{.columns = 24, .rows = 13};

// The screen drawn at the top left of a real terminal, on the normal screen (the last screen of
// the run stays visible after it), each frame written in one piece with only the cells that
// changed.
class TerminalDisplay final : public Display {
 public:
  // Takes the size from `terminal` now: 80 by 25, or the terminal's own columns or rows where
  // it has fewer, but not fewer than the smallest screen's.
  TerminalDisplay(Terminal& terminal, ColourDepth colours, CharacterSet characters);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  ScreenSize size() const override { return size_; }
  void show(const Frame& frame) override;
  void finish(int row, int column) override;

 private:
  // A resized terminal keeps the size taken at start but gets the whole screen again, cut to
  // its new size where it has become smaller.
  void onResize();
  void fitToTerminal();
  void remember(const Frame& frame);

  Terminal& terminal_;
  ScreenSize size_;
  ScreenSize visible_;
  FrameRenderer renderer_;
  std::vector<ScreenCell> shownCells_;
  Frame shown_;  // what the terminal shows; its cells are shownCells_
  bool showing_ = false;
};

}  // namespace varko::host
