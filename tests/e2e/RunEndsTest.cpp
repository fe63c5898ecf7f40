#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/QuickProgram.h"
#include "support/fakes/ReportPattern.h"
#include "support/pty/DialogueScreens.h"
#include "support/pty/PtyRun.h"
#include "support/pty/ScreenExpectations.h"

namespace varko::e2e {
namespace {

const std::regex pathNotFoundReport(test::reportPattern("Path not found"));

TEST(RunEnds, CtrlCAtThePasswordPromptBreaksAfterAKey) {
  PtyRun run({.program = quickProgram});
  const std::string content = sampleContent();
  run.writeFile("NOTES.TXT", content);
  run.start();
  ASSERT_TRUE(answerUpToThePassword(run, "notes"));
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.text(2, 1, 21) == passwordPrompt; }))
      << run.screen().dump();
  run.type("abc");
  ASSERT_TRUE(run.waitUntilKeysAreRead());
  run.type("\x03");

  ASSERT_TRUE(run.waitUntil(rowReads(3, std::string(hitAnyKey)), 10s)) << run.screen().dump();
  EXPECT_EQ(run.screen().row(2), std::string(passwordPrompt) + "*Break*");
  EXPECT_TRUE(shows(run.screen(), 2, 22, "*Break*", lightGrey));
  EXPECT_TRUE(shows(run.screen(), 3, 1, hitAnyKey, lightGrey));
  EXPECT_TRUE(blankExcept(run.screen(), {1, 2, 3}));
  ASSERT_TRUE(run.keepsRunningFor(1s)) << "the run ended without waiting for a key";
  EXPECT_EQ(run.readFile("NOTES.TXT"), content);

  run.type("x");
  ASSERT_TRUE(run.waitForExit(10s)) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 130);
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
  EXPECT_TRUE(run.screen().cursorVisible());
  EXPECT_EQ(run.screen().cursorShape(), CursorShape::Block);
  EXPECT_EQ(run.readFile("NOTES.TXT"), content);
}

TEST(RunEnds, MissingDirectoryIsReportedAndAwaitsAKey) {
  PtyRun run({.program = quickProgram});
  run.start();
  ASSERT_TRUE(run.waitUntil(fileNameScreenShown)) << run.screen().dump();
  run.type("nodir\\x.txt\r");

  ASSERT_TRUE(run.waitUntil(rowReads(6, std::string(hitAnyKey)), 10s)) << run.screen().dump();
  EXPECT_EQ(run.screen().row(2), std::string(fileNamePrompt) + "nodir\\x.txt");
  EXPECT_TRUE(blankFrom(run.screen(), 3, 1));
  const std::string report = run.screen().row(4);
  EXPECT_TRUE(std::regex_match(report, pathNotFoundReport)) << report;
  EXPECT_TRUE(shows(run.screen(), 4, 1, report, lightCyan));
  EXPECT_TRUE(blankFrom(run.screen(), 5, 1));
  EXPECT_TRUE(shows(run.screen(), 6, 1, hitAnyKey, lightCyan));
  EXPECT_TRUE(blankExcept(run.screen(), {2, 4, 6}));
  ASSERT_TRUE(run.keepsRunningFor(1s)) << "the run ended without waiting for a key";
  EXPECT_FALSE(run.screen().contains("Encrypting"));

  run.type(" ");
  ASSERT_TRUE(run.waitForExit(10s)) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 1);
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
  EXPECT_TRUE(run.screen().cursorVisible());
  EXPECT_EQ(run.screen().cursorShape(), CursorShape::Block);
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{});
}

TEST(RunEnds, MissingDirectoryIsReportedOnRedirectedOutputWithoutAKeyWait) {
  PtyRun run({.program = quickProgram, .standardOutputToFile = true});
  run.start();
  ASSERT_TRUE(run.waitUntil([&run](const VtScreen&) { return run.inRawMode(); }, 10s));
  run.type("nodir\\x.txt\r");

  ASSERT_TRUE(run.waitForExit()) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 1);
  const std::string output = run.standardOutput();
  const std::regex tail(
      "  Filename : nodir\\\\x\\.txt\r\n"
      "\r\n" +
      test::reportPattern("Path not found") + "\r\n");
  const std::size_t tailLength = 13 + 11 + 2 + 2 + 54 + 2;
  ASSERT_GE(output.size(), tailLength) << output;
  EXPECT_TRUE(std::regex_match(output.substr(output.size() - tailLength), tail)) << output;
  EXPECT_EQ(output.find(hitAnyKey), std::string::npos) << output;
  EXPECT_FALSE(run.screen().contains("Path not found"));
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
  EXPECT_TRUE(run.screen().cursorVisible());
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{});
}

// The screens end without a word, as they always did; the shell's terminal then gets one line
// that says why: the dialogue's limit, which a name of 8 characters, a dot and 3 more passes
// over, and the command that takes any name.
TEST(RunEnds, ALongNameIsExplainedOnceTheTerminalIsGivenBack) {
  PtyRun run({.program = quickProgram});
  run.start();
  ASSERT_TRUE(run.waitUntil(fileNameScreenShown)) << run.screen().dump();
  run.type("chapter1.txt\r");
  ASSERT_TRUE(run.waitForExit(10s)) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 1);
  const std::string line =
      "varko: \"CHAPTER1.TXT\" has 12 characters, the dialogue takes at most 11; nothing was "
      "opened (varko FILE takes any name)\r\n";
  const std::string& received = run.received();
  ASSERT_TRUE(received.ends_with(line)) << received;
  // After everything that gives the terminal back.
  EXPECT_EQ(received.find('\x1b', received.size() - line.size()), std::string::npos);
  EXPECT_EQ(run.screen().row(2), std::string(fileNamePrompt) + "chapter1.txt");
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{});
}

TEST(RunEnds, SigtermDuringTheTitleRestoresTheTerminal) {
  PtyRun run;
  run.start();
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.text(12, 24, 3) == "VAr"; }))
      << run.screen().dump();
  EXPECT_FALSE(run.screen().cursorVisible());
  EXPECT_TRUE(run.inRawMode());

  ASSERT_NO_FATAL_FAILURE(expectSigtermRestoresTheTerminal(run));
}

}  // namespace
}  // namespace varko::e2e
