#include <gtest/gtest.h>

#include <functional>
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

using ScreenCondition = std::function<bool(const VtScreen&)>;

// How many of `screens` the terminal showed one after the other.
std::size_t screensShownInTurn(const PtyRun& run, const std::vector<ScreenCondition>& screens) {
  FrameReplay replay(run);
  std::size_t next = 0;
  while (next < screens.size() && replay.until(screens[next])) ++next;
  return next;
}

void expectClosingScreenAndTerminal(const PtyRun& run) {
  EXPECT_TRUE(closingScreenShown(run.screen())) << run.screen().dump();
  EXPECT_TRUE(shows(run.screen(), 1, 1, closingLine1, lightBlue));
  EXPECT_TRUE(cursorAt(run.screen(), 3, 1));
  EXPECT_TRUE(run.screen().cursorVisible());
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
}

TEST(RedirectedInput, KeysFromAFileWithTheScreensOnTheTerminal) {
  PtyRun run({.program = quickProgram, .standardInputFile = "notes\rEPsecret\r"});
  const std::string content = sampleContent();
  run.writeFile("NOTES.TXT", content);
  run.start();

  ASSERT_TRUE(run.waitForExit()) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 0);
  expectClosingScreenAndTerminal(run);
  const std::vector<ScreenCondition> screens = {versionLineShown,    fileNameScreenShown,
                                                modeScreenShown,     methodScreenShown,
                                                passwordScreenShown, closingScreenShown};
  EXPECT_EQ(screensShownInTurn(run, screens), screens.size());
  EXPECT_EQ(run.readFile("NOTES.TXT"), referenceTransform(content, "secret"));
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{"NOTES.TXT"});
}

TEST(RedirectedInput, ALineWithTwoAnswersFromAPipeIsTypedAgain) {
  PtyRun run({.program = quickProgram, .standardInputPipe = true});
  const std::string content = sampleContent();
  run.writeFile("NOTES.TXT", content);
  run.start();
  run.feedStandardInput("a,b\r");

  ASSERT_TRUE(run.waitUntil(rowReads(4, "Redo from start"))) << run.screen().dump();
  EXPECT_EQ(run.screen().row(2), std::string(fileNamePrompt) + "a,b");
  EXPECT_TRUE(shows(run.screen(), 2, 14, "a,b", lightBlue));
  EXPECT_TRUE(blankFrom(run.screen(), 3, 1));
  EXPECT_TRUE(shows(run.screen(), 4, 1, "Redo from start", lightBlue));
  EXPECT_TRUE(blankExcept(run.screen(), {2, 4}));
  EXPECT_TRUE(cursorAt(run.screen(), 5, 1));

  // The line feed is no character: the characters gathered before it are shown.
  run.feedStandardInput("notes\n");
  ASSERT_TRUE(run.waitUntil(rowReads(5, "notes"))) << run.screen().dump();
  EXPECT_TRUE(shows(run.screen(), 5, 1, "notes", lightBlue));
  EXPECT_TRUE(cursorAt(run.screen(), 5, 6));
  EXPECT_EQ(run.screen().row(4), "Redo from start");
  EXPECT_TRUE(blankExcept(run.screen(), {2, 4, 5}));

  run.feedStandardInput("\rEPsecret\r");
  ASSERT_TRUE(run.waitForExit()) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 0);
  expectClosingScreenAndTerminal(run);
  EXPECT_EQ(run.readFile("NOTES.TXT"), referenceTransform(content, "secret"));
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{"NOTES.TXT"});
}

}  // namespace
}  // namespace varko::e2e
