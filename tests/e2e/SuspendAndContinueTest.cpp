#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "e2e/QuickProgram.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/DialogueScreens.h"
#include "support/pty/PtyRun.h"
#include "support/pty/ScreenExpectations.h"

namespace varko::e2e {
namespace {

using test::referenceTransform;
// While the run is suspended the shell has the terminal: it prints its notice and its prompt
// and puts the terminal in the settings it likes, which are the settings from before the run.
void shellHasTheTerminal(PtyRun& run) {
  run.setSettings(run.settingsBefore());
  run.writeAsTheShell("\r\n[1]+  Stopped                 varko\r\nuser@host:~$ fg\r\nvarko\r\n");
}

// Then the screen stands as it was, in raw mode again, and the run goes on as if nothing happened.
void expectTheRunTakenUpAgain(PtyRun& run, const std::string& content) {
  run.sendSignal(SIGCONT);
  ASSERT_TRUE(run.waitUntil([&run](const VtScreen& s) {
    return run.inRawMode() && passwordScreenShown(s) && !s.contains("Stopped");
  })) << run.screen().dump();
  EXPECT_TRUE(blankExcept(run.screen(), {1, 2}));
  EXPECT_EQ(run.screen().row(2), std::string(passwordPrompt).substr(0, passwordPrompt.size() - 1));

  run.type("cret\r");
  ASSERT_TRUE(run.waitForExit()) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_TRUE(closingScreenShown(run.screen())) << run.screen().dump();
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
  EXPECT_EQ(run.readFile("NOTES.TXT"), referenceTransform(content, "secret"));
}

class SuspendAndContinue : public ::testing::Test {
 protected:
  void SetUp() override {
    run.writeFile("NOTES.TXT", content);
    run.start();
    ASSERT_TRUE(answerUpToThePassword(run, "notes"));
    ASSERT_TRUE(run.waitUntil(passwordScreenShown)) << run.screen().dump();
    run.type("se");
    ASSERT_TRUE(run.waitUntilKeysAreRead());
  }

  const std::string content = sampleContent();
  PtyRun run{{.program = quickProgram, .jobControl = true}};
};

TEST_F(SuspendAndContinue, SigtstpGivesTheTerminalBackAndSigcontTakesItAgain) {
  run.sendSignal(SIGTSTP);
  ASSERT_TRUE(run.waitUntilStopped()) << run.screen().dump();
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
  EXPECT_TRUE(run.screen().cursorVisible());
  EXPECT_EQ(run.screen().cursorShape(), CursorShape::Block);
  shellHasTheTerminal(run);
  ASSERT_NO_FATAL_FAILURE(expectTheRunTakenUpAgain(run, content));
}

// A suspend by SIGSTOP cannot be caught: the terminal stays as the run left it until the shell
// changes it.
TEST_F(SuspendAndContinue, SigstopFromOutsideAndSigcontTakeTheTerminalAgain) {
  run.sendSignal(SIGSTOP);
  ASSERT_TRUE(run.waitUntilStopped()) << run.screen().dump();
  EXPECT_TRUE(run.inRawMode());
  shellHasTheTerminal(run);
  ASSERT_NO_FATAL_FAILURE(expectTheRunTakenUpAgain(run, content));
}

}  // namespace
}  // namespace varko::e2e
