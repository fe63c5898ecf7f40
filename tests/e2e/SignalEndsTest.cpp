#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "e2e/QuickProgram.h"
#include "support/pty/DialogueScreens.h"
#include "support/pty/PtyRun.h"
#include "support/pty/ScreenExpectations.h"

namespace varko::e2e {
namespace {

TEST(SignalEnds, SigtermAtThePasswordPromptRestoresTheTerminalAndLeavesTheFile) {
  PtyRun run({.program = quickProgram});
  const std::string content = sampleContent();
  run.writeFile("NOTES.TXT", content);
  run.start();
  ASSERT_TRUE(answerUpToThePassword(run, "notes"));
  ASSERT_TRUE(run.waitUntil(passwordScreenShown)) << run.screen().dump();
  run.type("zqx");
  ASSERT_TRUE(run.waitUntilKeysAreRead());
  EXPECT_TRUE(run.inRawMode());

  ASSERT_NO_FATAL_FAILURE(expectSigtermRestoresTheTerminal(run));
  EXPECT_EQ(run.received().find("zqx"), std::string::npos);
  EXPECT_EQ(run.readFile("NOTES.TXT"), content);
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{"NOTES.TXT"});
}

TEST(SignalEnds, ClosingTheTerminalAtTheFileNamePromptEndsTheRunByHangUp) {
  PtyRun run({.program = quickProgram});
  run.start();
  ASSERT_TRUE(run.waitUntil(fileNameScreenShown)) << run.screen().dump();
  run.type("not");
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.text(2, 14, 3) == "not"; }))
      << run.screen().dump();

  run.hangUp();
  ASSERT_TRUE(run.waitForExit(5s)) << "the run goes on without its terminal";
  EXPECT_EQ(run.terminatingSignal(), SIGHUP) << "exit status " << run.exitCode().value_or(-1);
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{});
}

// The command line holds the password in its memory too: with core files allowed as large as
// they come, a signal that dumps core, sent at the second prompt, leaves no core file behind.
TEST(SignalEnds, AFaultAtTheCommandLinesPromptLeavesNoCoreFile) {
  PtyRun run({.arguments = {"NOTES.TXT"}, .coreDumps = true});
  run.writeFile("NOTES.TXT", "unchanged");
  run.start();
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.contains("Password: "); }));
  run.type("zqxsecret\r");
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.contains("Password again: "); }));
  run.type("zqx");
  ASSERT_TRUE(run.keepsRunningFor(200ms));

  run.sendSignal(SIGABRT);
  ASSERT_TRUE(run.waitForExit(10s)) << run.screen().dump();
  EXPECT_EQ(run.terminatingSignal(), SIGABRT) << "exit status " << run.exitCode().value_or(-1);
  EXPECT_FALSE(run.dumpedCore());
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{"NOTES.TXT"});
  EXPECT_EQ(run.readFile("NOTES.TXT"), "unchanged");
  EXPECT_EQ(run.received().find("zqx"), std::string::npos);
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
}

}  // namespace
}  // namespace varko::e2e
