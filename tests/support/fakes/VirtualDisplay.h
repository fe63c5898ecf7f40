#pragma once

#include <optional>
#include <string>
#include <vector>

#include "seams/Display.h"

namespace varko::test {

// A frame as the display received it, kept after the console has moved on.
struct RecordedFrame {
  ScreenSize size;
  std::vector<ScreenCell> cells;
  int cursorRow = 1;
  int cursorColumn = 1;
  CursorShape cursorShape = CursorShape::Hidden;
  int bells = 0;

  const ScreenCell& cell(int row, int column) const;
  // The characters of a row, trailing blanks dropped.
  std::string rowText(int row) const;
};

struct FinishCall {
  int row = 1;
  int column = 1;
  friend bool operator==(const FinishCall&, const FinishCall&) = default;
};

// A display in memory, of any size, that records every frame, the bells and the end.
class VirtualDisplay : public Display {
 public:
  explicit VirtualDisplay(ScreenSize size = {}) : size_(size) {}

  ScreenSize size() const override { return size_; }
  void show(const Frame& frame) override;
  void finish(int row, int column) override;

  const std::vector<RecordedFrame>& frames() const { return frames_; }
  // The last frame shown; a test that asks for it before any frame fails.
  const RecordedFrame& lastFrame() const;
  // Bells over all frames.
  int bells() const { return bells_; }
  // Where finish() left the cursor; nothing while the run has not finished.
  const std::optional<FinishCall>& finished() const { return finished_; }
  int finishCount() const { return finishCount_; }

 private:
  ScreenSize size_;
  std::vector<RecordedFrame> frames_;
  int bells_ = 0;
  std::optional<FinishCall> finished_;
  int finishCount_ = 0;
};

}  // namespace varko::test
