#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "support/pty/PtyRun.h"
#include "support/pty/ScreenExpectations.h"

namespace varko::e2e {
namespace {

// The terminal turns each line feed into a carriage return and a line feed.
std::string withoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// Standard output goes into a file, so the terminal receives only what goes to standard error.
RunOptions commandLine(std::vector<std::string> arguments) {
  return {.standardOutputToFile = true, .arguments = std::move(arguments)};
}

std::string usageFromHelp() {
  PtyRun run(commandLine({"--help"}));
  run.start();
  run.waitForExit(10s);
  return run.standardOutput();
}

// Nothing of the program's screen: no escape sequence, no raw mode left behind, no file.
void expectNothingDrawn(const PtyRun& run) {
  EXPECT_EQ(run.received().find('\x1b'), std::string::npos) << run.received();
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{});
}

TEST(CommandLine, HelpPrintsTheUsageWithTheExitStatusesAndTheWarning) {
  PtyRun run(commandLine({"--help"}));
  run.start();
  ASSERT_TRUE(run.waitForExit(10s));
  EXPECT_EQ(run.exitCode(), 0);
  const std::string usage = run.standardOutput();
  EXPECT_TRUE(usage.starts_with("usage: varko\n")) << usage;
  const std::size_t statuses = usage.find("Exit status");
  ASSERT_NE(statuses, std::string::npos) << usage;
  const std::string paragraph = usage.substr(statuses, usage.find("\n\n", statuses) - statuses);
  for (const char* status : {"0", "1", "130", "2"}) {
    EXPECT_TRUE(std::regex_search(paragraph, std::regex(std::string("\\b") + status + "\\b")))
        << "exit status " << status << " is not explained:\n"
        << paragraph;
  }
  EXPECT_NE(usage.find("not secure"), std::string::npos) << usage;
  EXPECT_EQ(run.received(), "");
  expectNothingDrawn(run);
}

TEST(CommandLine, VersionPrintsTheVersion) {
  PtyRun run(commandLine({"--version"}));
  run.start();
  ASSERT_TRUE(run.waitForExit(10s));
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.standardOutput(), "varko " VARKO_VERSION "\n");
  EXPECT_EQ(run.received(), "");
  expectNothingDrawn(run);
}

TEST(CommandLine, AnyOtherCommandLineGetsTheUsageOnStandardErrorAndStatus2) {
  const std::string usage = usageFromHelp();
  ASSERT_FALSE(usage.empty());
  const std::vector<std::vector<std::string>> misuses = {
      {"-x"}, {"file.txt"}, {"--help", "extra"}, {"--version", "--help"}, {""}, {"--HELP"}};
  for (const auto& arguments : misuses) {
    std::string shown;
    for (const auto& argument : arguments) shown += " '" + argument + "'";
    SCOPED_TRACE("varko" + shown);
    PtyRun run(commandLine(arguments));
    run.start();
    ASSERT_TRUE(run.waitForExit(10s));
    EXPECT_EQ(run.exitCode(), 2);
    EXPECT_EQ(run.standardOutput(), "");
    EXPECT_EQ(withoutCarriageReturns(run.received()), usage);
    expectNothingDrawn(run);
  }
}

}  // namespace
}  // namespace varko::e2e
