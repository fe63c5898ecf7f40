#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "support/pty/PtyRun.h"
#include "support/pty/ScreenExpectations.h"

namespace varko::e2e {
namespace {

// Standard output goes into a file, so the terminal receives only what goes to standard error.
RunOptions commandLine(std::vector<std::string> arguments) {
  return {.standardOutputToFile = true, .arguments = std::move(arguments)};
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
  EXPECT_TRUE(usage.starts_with("usage: varko\n       varko [-q] [-k N | -p PATH]")) << usage;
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

// Each wrong command line gets one line saying what is wrong and one pointing to --help, on
// standard error, and status 2; nothing is drawn, asked or changed.
TEST(CommandLine, AWrongCommandLineGetsOneLineAndAHintAndStatus2) {
  struct Case {
    std::vector<std::string> arguments;
    std::string complaint;
  };
  const std::string key = "the key number is a whole number from 0 to 65025";
  const std::string from = "--from takes a byte position: a whole number, 0 or more";
  const std::vector<Case> cases = {
      {{"-x", "F"}, "unknown option '-x'"},
      {{"--HELP"}, "unknown option '--HELP'"},
      {{"-qx", "F"}, "unknown option '-x'"},
      {{"--help", "extra"}, "--help takes no other arguments"},
      {{"--version", "--help"}, "--help takes no other arguments"},
      {{"-k"}, "option '-k' needs a value"},
      {{"F", "--from"}, "option '--from' needs a value"},
      {{"-k", "65026", "F"}, key},
      {{"-k", "-1", "F"}, key},
      {{"--key=", "F"}, key},
      {{"-k", "12a", "F"}, key},
      {{"-k", "+5", "F"}, key},
      {{"--from", "x", "F"}, from},
      {{"--from=-5", "F"}, from},
      {{"--from", "99999999999999999999", "F"}, from},
      {{"-k", "1", "-k", "1", "F"}, "option '-k' given twice"},
      {{"--quiet=yes", "F"}, "option '--quiet' takes no value"},
      {{"-p", "", "F"}, "option '-p' needs a file name ('-' for standard input)"},
      {{"-k", "1", "-p", "pw", "F"}, "-k and -p both give the key: use one"},
      {{"-k", "1"}, "no FILE given"},
      {{"-k", "1", "--", "-"}, "'-' is no FILE here (a file of that name is ./-)"},
      {{"-k", "1", "-o", "OUT", "F", "G"}, "-o takes exactly one FILE"},
      {{"-k", "1", "-f", "F"}, "-f goes with -o"},
      {{"--find-key"}, "--find-key needs at least one FILE"},
      {{"--find-key", "-k", "1", "F"},
       "--find-key takes no transform options: only -v or --porcelain, and FILEs"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& argument : c.arguments) shown += " '" + argument + "'";
    SCOPED_TRACE("varko" + shown);
    PtyRun run(commandLine(c.arguments));
    run.writeFile("F", "plain text");
    run.start();
    ASSERT_TRUE(run.waitForExit(10s));
    EXPECT_EQ(run.exitCode(), 2);
    EXPECT_EQ(run.standardOutput(), "");
    EXPECT_EQ(withoutCarriageReturns(run.received()),
              "varko: " + c.complaint + "\nTry 'varko --help' for more information.\n");
    EXPECT_EQ(run.readFile("F"), "plain text");
    EXPECT_EQ(run.fileNames(), std::vector<std::string>{"F"});
    EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
  }
}

// Standard output carries the answer that was asked for; when it cannot take it (a full disk),
// the run says so and is no success, as coreutils' tools are not.
TEST(CommandLine, AnAnswerThatStandardOutputCannotTakeIsAWriteErrorAndStatus1) {
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"},
                                                    {"--version"},
                                                    {"--find-key", "F"},
                                                    {"--find-key", "--porcelain", "F"}}) {
    SCOPED_TRACE(arguments.back());
    PtyRun run({.standardOutputPath = "/dev/full", .arguments = arguments});
    run.writeFile("F", "plain text, not encrypted");
    run.start();
    ASSERT_TRUE(run.waitForExit(10s));
    EXPECT_EQ(run.exitCode(), 1);
    EXPECT_EQ(withoutCarriageReturns(run.received()),
              "varko: write error: No space left on device\n");
    EXPECT_EQ(run.readFile("F"), "plain text, not encrypted");
  }
}

// A reader that has gone (`varko --find-key * | head -1`) took what it wanted: no success, and
// no word about it.
TEST(CommandLine, AnAnswerNobodyReadsAnyMoreIsStatus1WithoutAWord) {
  PtyRun run({.standardOutputToClosedPipe = true, .arguments = {"--find-key", "F"}});
  run.writeFile("F", "plain text, not encrypted");
  run.start();
  ASSERT_TRUE(run.waitForExit(10s));
  EXPECT_EQ(run.exitCode(), 1);
  EXPECT_EQ(run.received(), "");
}

}  // namespace
}  // namespace varko::e2e
