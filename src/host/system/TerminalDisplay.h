#pragma once

#include <vector>

#include "host/system/Terminal.h"
#include "host/terminal/FrameRenderer.h"
#include "seams/Display.h"

namespace varko::host {

// The screen drawn at the top left of a real terminal, on the normal screen (the last screen of
// the run stays visible after it), each frame written in one piece with only the cells that
// changed.
class TerminalDisplay final : public Display {
 public:
  // Takes the size from `terminal` now: 80 by 25, or the terminal's own columns or rows where
  // it has fewer. Colours in 24 bits when COLORTERM announces them.
  explicit TerminalDisplay(Terminal& terminal);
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
