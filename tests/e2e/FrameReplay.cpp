/*
 * Replays a run's received bytes up to one frame end at a time and tests the condition only
 * between frames, never on a half-drawn screen.
 */
#include "e2e/FrameReplay.h"

namespace varko::e2e {
namespace {

// How the program closes each frame it draws.
constexpr std::string_view frameEnd = "\x1b[?2026l";

}  // namespace

FrameReplay::FrameReplay(const PtyRun& run)
    : rest_(run.received()), screen_(run.screen().columns(), run.screen().rows()) {}

bool FrameReplay::until(const std::function<bool(const VtScreen&)>& condition) {
  while (!rest_.empty()) {
    const std::size_t end = rest_.find(frameEnd);
    // Bytes after the last frame end are fed as one final piece.
    const std::size_t length = end == std::string_view::npos ? rest_.size() : end + frameEnd.size();
    screen_.feed(rest_.substr(0, length));
    rest_.remove_prefix(length);
    if (condition(screen_)) return true;
  }
  return false;
}

}  // namespace varko::e2e
