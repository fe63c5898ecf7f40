#pragma once

#include <string>

#include "seams/Display.h"

namespace varko::host {

// How many colours the terminal takes: the PC's palette exactly, or the nearest of the 16 ANSI
// colours.
enum class ColourDepth { Ansi16, TrueColour };

// The depth a terminal announces through the value of COLORTERM (null when unset).
ColourDepth colourDepthOf(const char* colorterm);

// Turns frames into terminal bytes: cells as code page 437 glyphs in UTF-8 with the PC's colours,
// the cursor hidden or shown and shaped, the bells, all of it one synchronized update.
class FrameRenderer {
 public:
  explicit FrameRenderer(ColourDepth depth) : depth_(depth) {}

  // The bytes that take the terminal from showing `previous` to showing `frame`, within `visible`
  // (the terminal's own size when it is smaller than the frame: nothing is drawn beyond its
  // edges). Without a previous frame the whole terminal is cleared and every cell drawn. Nothing
  // at all when nothing visible changed and no bell rang.
  std::string render(const Frame& frame, const Frame* previous, ScreenSize visible) const;

 private:
  ColourDepth depth_;
};

}  // namespace varko::host
