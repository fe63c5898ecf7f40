/*
 * Recognises the screens of the dialogue in a terminal and types the answers that lead from one to
 * the next. Each helper waits for a screen before it types the answer, and stops at the first
 * screen that does not come, returning a failure that carries a dump of the terminal. The helpers
 * build on one another and must be called with the dialogue at the screen they start from.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/pty/PtyRun.h"
#include "support/pty/VtScreen.h"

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
  // Holds from the first letter on, when the rest of the title may still be missing.
  return screen.text(12, 24, 1) == "V";
}
inline bool versionLineShown(const VtScreen& screen) {
  // The length is 29 characters; in UTF-8 the ß takes two bytes, so versionText.size() would be
  // 30.
  return screen.text(13, 20, 29) == versionText;
}
inline bool fileNameScreenShown(const VtScreen& screen) {
  // Row 1 must be empty because the mode, method and closing screens have text there, and row 12
  // because the title stands there.
  return screen.row(1).empty() && screen.text(2, 1, 13) == fileNamePrompt && screen.row(12).empty();
}
inline bool modeScreenShown(const VtScreen& screen) {
  return screen.row(1) == "Encrypting or Decrypting :";
}
inline bool methodScreenShown(const VtScreen& screen) {
  return screen.row(1) == "  Password or Key :";
}
inline bool passwordScreenShown(const VtScreen& screen) {
  // The prompt appears below the method question, so methodScreenShown still holds on this screen.
  return methodScreenShown(screen) && screen.text(2, 1, 21) == passwordPrompt;
}
inline bool closingScreenShown(const VtScreen& screen) {
  return screen.row(1) == closingLine1 && screen.row(2) == closingLine2;
}

// A failure naming the screen that did not come, with the terminal as it stands.
inline ::testing::AssertionResult notShown(const PtyRun& run, std::string_view screen) {
  // A status of -1 means that the run has no exit code to give.
  return ::testing::AssertionFailure()
         << "no " << screen << " (exit status " << run.exitCode().value_or(-1) << ")\n"
         << run.screen().dump();
}

// Answers the mode and method questions: encrypting, with a password. The password prompt
// follows.
inline ::testing::AssertionResult answerEncryptingWithAPassword(PtyRun& run) {
  if (!run.waitUntil(modeScreenShown)) return notShown(run, "mode screen");
  run.type("e");
  if (!run.waitUntil(methodScreenShown)) return notShown(run, "method screen");
  run.type("p");
  // Success means that the answers were typed, not that the password prompt has come: a caller
  // that needs it waits for passwordScreenShown.
  return ::testing::AssertionSuccess();
}

// Enters `name` at the file-name prompt, then answers both questions as above.
inline ::testing::AssertionResult answerUpToThePassword(PtyRun& run, std::string_view name) {
  if (!run.waitUntil(fileNameScreenShown)) return notShown(run, "file-name screen");
  // The carriage return is the Enter key that ends the name.
  run.type(std::string(name) + "\r");
  return answerEncryptingWithAPassword(run);
}

// A file's content with every byte value in it.
inline std::string sampleContent() {
  std::string content = "Meet at the old mill at noon.\r\nBring the second key.\r\n";
  // The counter is an int because an unsigned char would never reach 256. The values follow 54
  // bytes of text, which makes 310 bytes in all, zero byte included.
  for (int code = 0; code < 256; ++code) content += static_cast<char>(code);
  return content;
}

}  // namespace varko::e2e
