#pragma once

#include <string>

#include "host/terminal/CharacterSet.h"
#include "seams/Display.h"

namespace varko::host {

// How many colours the terminal takes: the PC's palette exactly, the nearest of the 16 ANSI
// colours, or none at all (bright text then bold, dark grey dim, dark on light reversed).
enum class ColourDepth { None, Ansi16, TrueColour };

// The depth asked for by the values of NO_COLOR and COLORTERM (null when unset): none when NO_COLOR
// is set and not empty, else what COLORTERM announces.
ColourDepth colourDepthOf(const char* noColor, const char* colorterm);

// Turns frames into terminal bytes: cells as code page 437 glyphs in the terminal's character set
// with the PC's colours, the cursor hidden or shown and shaped, the bells, all of it one
// synchronized update.
class FrameRenderer {
 public:
  FrameRenderer(ColourDepth depth, CharacterSet characters)
      : depth_(depth), characters_(characters) {}

  // The bytes that take the terminal from showing `previous` to showing `frame`, within `visible`
  // (the terminal's own size when it is smaller than the frame: nothing is drawn beyond its
  // edges). Without a previous frame the whole terminal is cleared and every cell drawn. Nothing
  // at all when nothing visible changed and no bell rang.
  std::string render(const Frame& frame, const Frame* previous, ScreenSize visible) const;

 private:
  ColourDepth depth_;
  CharacterSet characters_;
};

}  // namespace varko::host
