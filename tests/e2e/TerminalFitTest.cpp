#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "support/pty/DialogueScreens.h"
#include "support/pty/PtyRun.h"
#include "support/pty/ScreenExpectations.h"

namespace varko::e2e {
namespace {

constexpr std::string_view frameStart = "\x1b[?2026h";

auto received(const PtyRun& run, std::string text) {
  return [&run, text](const VtScreen&) { return run.received().find(text) != std::string::npos; };
}

std::string sizeLine(int columns, int rows) {
  return "This terminal has " + std::to_string(columns) + " columns and " + std::to_string(rows) +
         " rows; varko needs at least 24 columns and 13 rows (Ctrl-C quits).\r\n";
}

// Too narrow for the title: one plain line with the size and nothing drawn, until the terminal
// has grown; then the title. A shrink during the run keeps the screen and shows what fits of it,
// and growing again shows it whole.
TEST(TerminalFit, ATerminalTooSmallIsWaitedOnAndAShrinkShowsWhatFits) {
  PtyRun run({.columns = 23, .rows = 25});
  run.start();
  ASSERT_TRUE(run.waitUntil(received(run, sizeLine(23, 25)), 10s)) << run.received();
  ASSERT_TRUE(run.keepsRunningFor(500ms));
  EXPECT_TRUE(run.inRawMode());
  run.resize(20, 10);
  ASSERT_TRUE(run.waitUntil(received(run, sizeLine(20, 10)), 10s)) << run.received();
  EXPECT_EQ(run.received().find(frameStart), std::string::npos) << "drawn on a terminal too small";

  run.resize(80, 25);
  ASSERT_TRUE(run.waitUntil(titleStarted, 10s)) << run.screen().dump();
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.text(12, 24, 9) == "VArKO '94"; }))
      << run.screen().dump();

  run.resize(30, 12);
  ASSERT_TRUE(run.waitUntil(
      [](const VtScreen& s) { return s.row(12) == std::string(23, ' ') + "VArKO '"; }, 5s))
      << run.screen().dump();
  EXPECT_TRUE(blankExcept(run.screen(), {12}));
  EXPECT_FALSE(run.screen().cursorVisible());

  run.resize(80, 25);
  ASSERT_TRUE(run.waitUntil(versionLineShown)) << run.screen().dump();
  EXPECT_EQ(run.screen().row(12), std::string(23, ' ') + std::string(titleText) + "...");
  EXPECT_TRUE(blankExcept(run.screen(), {12, 13}));
  ASSERT_TRUE(run.waitUntil(fileNameScreenShown)) << run.screen().dump();
  ASSERT_NO_FATAL_FAILURE(expectSigtermRestoresTheTerminal(run));
}

// Ctrl-C, or a signal that would end the run, ends the wait: nothing is open yet, the run ends
// as a refusal.
TEST(TerminalFit, CtrlCOrASignalWhileATerminalTooSmallIsWaitedOnEndsTheRun) {
  for (const int signal : {0, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal == 0 ? "Ctrl-C" : strsignal(signal));
    PtyRun run({.columns = 60, .rows = 10});
    run.writeFile("NOTES.TXT", "untouched");
    run.start();
    ASSERT_TRUE(run.waitUntil(received(run, sizeLine(60, 10)), 10s)) << run.received();
    if (signal == 0) {
      run.type("notes\r\x03");
    } else {
      run.sendSignal(signal);
    }
    ASSERT_TRUE(run.waitForExit(5s));
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_EQ(run.received().find(frameStart), std::string::npos);
    EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
    EXPECT_EQ(run.fileNames(), std::vector<std::string>{"NOTES.TXT"});
    EXPECT_EQ(run.readFile("NOTES.TXT"), "untouched");
  }
}

// A terminal that can only print lines (an editor's shell buffer) is told so on standard error,
// and nothing else is written to it or opened.
TEST(TerminalFit, ADumbTerminalIsRefusedBeforeAnythingIsDrawn) {
  for (const bool outputToFile : {false, true}) {
    SCOPED_TRACE(outputToFile ? "output to a file" : "output to the terminal");
    PtyRun run({.standardOutputToFile = outputToFile, .environment = {"TERM=dumb"}});
    run.start();
    ASSERT_TRUE(run.waitForExit(5s));
    EXPECT_EQ(run.exitCode(), 1);
    const std::string& bytes = run.received();
    EXPECT_TRUE(
        bytes.starts_with("varko: this terminal (TERM=dumb) cannot show the program's "
                          "screens; run it in a real terminal, or with both its input "
                          "and its output redirected"))
        << bytes;
    EXPECT_TRUE(bytes.ends_with("\r\n")) << bytes;
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1) << bytes;
    EXPECT_EQ(bytes.find('\x1b'), std::string::npos) << bytes;
    EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
    EXPECT_EQ(run.standardOutput(), "");
    EXPECT_EQ(run.fileNames(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace varko::e2e
