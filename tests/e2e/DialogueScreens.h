/*
 * Holds the dialogue's texts and the conditions that recognise its screens, for use in waits,
 * replays and assertions alike. Conditions on row() compare a whole row without its trailing
 * spaces, those on text() only a fixed stretch of cells.
 */
#pragma once

#include <string>
#include <string_view>

#include "VtScreen.h"

namespace varko::e2e {

inline constexpr std::string_view titleText = "VArKO '94 Presents";
inline constexpr std::string_view versionText = "Varko Encryption Program ß1.0";
inline constexpr std::string_view fileNamePrompt = "  Filename : ";
inline constexpr std::string_view passwordPrompt = "  Enter a password : ";
inline constexpr std::string_view closingLine1 = "  Coded by Keeper of Nightfall.";
inline constexpr std::string_view closingLine2 =
    "  Version 1.1 will include a key encryption scheme.";
inline constexpr std::string_view hitAnyKey = "Hit any key to return to system";

inline bool titleStarted(const VtScreen& screen) {
  return screen.text(12, 24, 1) == "V";
}
inline bool versionLineShown(const VtScreen& screen) {
  // The width is 29 cells, although the text has 30 bytes in UTF-8, where ß takes two.
  return screen.text(13, 20, 29) == versionText;
}
inline bool fileNameScreenShown(const VtScreen& screen) {
  // Row 12 must be empty so that the title is known to be gone. Only the prompt's cells are
  // compared on row 2, so this stays true while a name is typed.
  return screen.row(1).empty() && screen.text(2, 1, 13) == fileNamePrompt && screen.row(12).empty();
}
inline bool modeScreenShown(const VtScreen& screen) {
  return screen.row(1) == "Encrypting or Decrypting :";
}
inline bool methodScreenShown(const VtScreen& screen) {
  return screen.row(1) == "  Password or Key :";
}
inline bool passwordScreenShown(const VtScreen& screen) {
  return methodScreenShown(screen) && screen.text(2, 1, 21) == passwordPrompt;
}
inline bool closingScreenShown(const VtScreen& screen) {
  return screen.row(1) == closingLine1 && screen.row(2) == closingLine2;
}

// A file's content with every byte value in it.
inline std::string sampleContent() {
  std::string content = "Meet at the old mill at noon.\r\nBring the second key.\r\n";
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int code = 0; code < 256; ++code) content += static_cast<char>(code);
  return content;
}

}  // namespace varko::e2e
