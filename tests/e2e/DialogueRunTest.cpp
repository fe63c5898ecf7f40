/*
 * Runs the program in a pseudo terminal through two whole dialogues, one encrypting at 80x25 in
 * true colour and one decrypting at 80x24 in ANSI colours. Each step waits for a screen, checks
 * its text, colours and cursor, and only then types the next answer, so no key is sent ahead of
 * its question. The title is gone from the live screen by the time the file name is asked for, so
 * it is checked on a replay of the received bytes. The last checks compare the closing screen, the
 * exit code and the file's bytes with the reference transform.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/FrameReplay.h"
#include "e2e/QuickProgram.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/DialogueScreens.h"
#include "support/pty/PtyRun.h"
#include "support/pty/ScreenExpectations.h"

namespace varko::e2e {
namespace {

using test::referenceTransform;

void expectTitlePicture(const VtScreen& screen) {
  // The title's 18 characters start at column 24 and fill it up to 41, so the dots begin at 42 in
  // a colour of their own.
  EXPECT_EQ(screen.row(12), std::string(23, ' ') + std::string(titleText) + "...");
  EXPECT_TRUE(shows(screen, 12, 24, titleText, lightBlue));
  EXPECT_TRUE(shows(screen, 12, 42, "...", lightCyan));
  EXPECT_EQ(screen.row(13), std::string(19, ' ') + std::string(versionText));
  EXPECT_TRUE(shows(screen, 13, 20, versionText, lightCyan));
  EXPECT_TRUE(blankExcept(screen, {12, 13}));
  EXPECT_FALSE(screen.cursorVisible());
}

void expectModeScreen(const VtScreen& screen) {
  // The four spans take 1, 13, 1 and 12 cells, 27 in all, so the row must be blank from column 28.
  // The keys that answer, E and D, are the white ones.
  EXPECT_TRUE(showsSpans(
      screen, 1, 1,
      {{"E", white}, {"ncrypting or ", lightGrey}, {"D", white}, {"ecrypting : ", lightGrey}}));
  EXPECT_TRUE(blankFrom(screen, 1, 28));
  EXPECT_TRUE(blankExcept(screen, {1}));
  EXPECT_FALSE(screen.cursorVisible());
}

void expectMethodScreen(const VtScreen& screen) {
  EXPECT_TRUE(
      showsSpans(screen, 1, 1,
                 {{"  P", white}, {"assword or", darkGrey}, {" K", white}, {"ey : ", darkGrey}}));
  // The spans end at column 20: 3, 10, 2 and 5 cells.
  EXPECT_TRUE(blankFrom(screen, 1, 21));
  EXPECT_TRUE(blankExcept(screen, {1}));
  EXPECT_FALSE(screen.cursorVisible());
}

void expectClosingScreen(const PtyRun& run, Rgb colour) {
  const VtScreen& screen = run.screen();
  EXPECT_TRUE(shows(screen, 1, 1, closingLine1, colour));
  EXPECT_TRUE(shows(screen, 2, 1, closingLine2, colour));
  EXPECT_TRUE(blankFrom(screen, 1, 32));
  EXPECT_TRUE(blankFrom(screen, 2, 52));
  EXPECT_TRUE(blankExcept(screen, {1, 2}));
  // The cursor is left on the free row below the two lines, visible and as a block again, though
  // the dialogue had hidden and reshaped it.
  EXPECT_TRUE(cursorAt(screen, 3, 1));
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.cursorShape(), CursorShape::Block);
  // Callers must have waited for the exit, since the settings are compared as they stand now.
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
}

TEST(DialogueRun, EncryptsUnderAPasswordAt80x25InTrueColour) {
  PtyRun run({.program = quickProgram});
  const std::string content = sampleContent();
  run.writeFile("NOTES.TXT", content);
  run.start();

  ASSERT_TRUE(run.waitUntil(fileNameScreenShown)) << run.screen().dump();
  // Made only once the file-name screen is up, so the bytes received already hold the whole title.
  FrameReplay title(run);
  ASSERT_TRUE(title.until(titleStarted)) << run.received();
  EXPECT_FALSE(title.screen().cursorVisible());
  // At the first letter the version line must not be there yet. The next call to until goes on
  // from this frame and does not start over.
  EXPECT_TRUE(blankExcept(title.screen(), {12}));
  ASSERT_TRUE(title.until(versionLineShown)) << title.screen().dump();
  expectTitlePicture(title.screen());

  EXPECT_TRUE(shows(run.screen(), 2, 1, fileNamePrompt, lightCyan));
  EXPECT_TRUE(blankFrom(run.screen(), 2, 14));
  EXPECT_TRUE(blankExcept(run.screen(), {2}));
  // The prompt fills 13 cells, trailing space included, so typing starts at column 14.
  EXPECT_TRUE(cursorAt(run.screen(), 2, 14));
  EXPECT_TRUE(run.screen().cursorVisible());
  EXPECT_EQ(run.screen().cursorShape(), CursorShape::Underline);

  run.type("notes");
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.text(2, 14, 5) == "notes"; }))
      << run.screen().dump();
  EXPECT_TRUE(shows(run.screen(), 2, 14, "notes", lightBlue));
  EXPECT_TRUE(cursorAt(run.screen(), 2, 19));
  run.type("\r");

  ASSERT_TRUE(run.waitUntil(modeScreenShown)) << run.screen().dump();
  expectModeScreen(run.screen());
  // A single key answers this question and the next one, without Enter.
  run.type("e");

  ASSERT_TRUE(run.waitUntil(methodScreenShown)) << run.screen().dump();
  expectMethodScreen(run.screen());
  run.type("p");

  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.text(2, 1, 21) == passwordPrompt; }))
      << run.screen().dump();
  EXPECT_TRUE(shows(run.screen(), 2, 1, passwordPrompt, lightCyan));
  EXPECT_TRUE(cursorAt(run.screen(), 2, 22));
  run.type("secret");
  // The password is not echoed, so there is no screen change to wait for. Without this wait the
  // blank row below would prove nothing, as the keys might still be unread.
  ASSERT_TRUE(run.waitUntilKeysAreRead());
  EXPECT_TRUE(blankFrom(run.screen(), 2, 22));
  EXPECT_TRUE(blankExcept(run.screen(), {1, 2}));
  EXPECT_TRUE(cursorAt(run.screen(), 2, 22));
  EXPECT_TRUE(run.screen().cursorVisible());
  run.type("\r");

  ASSERT_TRUE(run.waitForExit()) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 0);
  ASSERT_TRUE(closingScreenShown(run.screen())) << run.screen().dump();
  expectClosingScreen(run, lightBlue);
  EXPECT_EQ(run.readFile("NOTES.TXT"), referenceTransform(content, "secret"));
  // No temporary or backup file may be left beside the transformed one, which was found from
  // "notes" without its extension or case.
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{"NOTES.TXT"});
}

TEST(DialogueRun, KeyMethodAt80x24InAnsiColours) {
  PtyRun run({.program = quickProgram, .columns = 80, .rows = 24, .trueColour = false});
  const std::string content = sampleContent();
  run.writeFile("NOTES.TXT", content);
  run.start();

  ASSERT_TRUE(run.waitUntil(fileNameScreenShown)) << run.screen().dump();
  FrameReplay title(run);
  ASSERT_TRUE(title.until(versionLineShown)) << run.received();
  // The same rows and colour constants as in the taller true-colour run: neither one row less nor
  // the ANSI palette may change the picture.
  expectTitlePicture(title.screen());

  EXPECT_TRUE(shows(run.screen(), 2, 1, fileNamePrompt, lightCyan));
  EXPECT_TRUE(blankExcept(run.screen(), {2}));
  run.type("notes\r");

  ASSERT_TRUE(run.waitUntil(modeScreenShown)) << run.screen().dump();
  expectModeScreen(run.screen());
  run.type("d");

  ASSERT_TRUE(run.waitUntil(methodScreenShown)) << run.screen().dump();
  expectMethodScreen(run.screen());
  run.type("k");

  // The notice takes row 2 here and pushes the prompt down to row 4, so passwordScreenShown, which
  // looks at row 2, would not match.
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.text(4, 1, 21) == passwordPrompt; }))
      << run.screen().dump();
  EXPECT_TRUE(shows(run.screen(), 2, 1, "  Option not available until v1.1", lightBlue));
  EXPECT_TRUE(blankFrom(run.screen(), 2, 34));
  EXPECT_TRUE(blankFrom(run.screen(), 3, 1));
  EXPECT_TRUE(shows(run.screen(), 4, 1, passwordPrompt, white));
  EXPECT_TRUE(blankFrom(run.screen(), 4, 22));
  EXPECT_TRUE(blankExcept(run.screen(), {1, 2, 4}));
  EXPECT_TRUE(cursorAt(run.screen(), 4, 22));
  run.type("key");
  ASSERT_TRUE(run.waitUntilKeysAreRead());
  EXPECT_TRUE(blankFrom(run.screen(), 4, 22));
  run.type("\r");

  ASSERT_TRUE(run.waitForExit()) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 0);
  ASSERT_TRUE(closingScreenShown(run.screen())) << run.screen().dump();
  expectClosingScreen(run, white);
  // This run answered "d", yet the expected bytes come from the same reference function as for
  // encrypting: one transform serves both directions.
  EXPECT_EQ(run.readFile("NOTES.TXT"), referenceTransform(content, "key"));
}

}  // namespace
}  // namespace varko::e2e
