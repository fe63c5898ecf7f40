#pragma once

#include <functional>
#include <string_view>

#include "support/pty/PtyRun.h"
#include "support/pty/VtScreen.h"

namespace varko::e2e {

// Every byte a run's terminal received, fed again to a fresh terminal of its size one frame at a
// time: the screens a quick run drew faster than they could be looked at, each seen whole.
class FrameReplay {
 public:
  explicit FrameReplay(const PtyRun& run);

  // Feeds frame after frame until `condition` holds for the screen; false when the bytes ran out
  // first.
  bool until(const std::function<bool(const VtScreen&)>& condition);
  const VtScreen& screen() const { return screen_; }

 private:
  std::string_view rest_;
  VtScreen screen_;
};

}  // namespace varko::e2e
