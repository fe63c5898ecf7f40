// -o as a user and an attacker meet it: one pass into a new file that is put in place only once
// whole, with the input's permission bits; standard output through a pipe; and a file stopped
// part way by a size limit, finished by the command the run names.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/CommandLineRuns.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/LoopingProcess.h"
#include "support/pty/PtyRun.h"

namespace varko::e2e {
namespace {

using namespace std::chrono_literals;
using test::referenceTransform;

RunOptions commandLine(std::vector<std::string> arguments) {
  return {.standardOutputToFile = true, .arguments = std::move(arguments)};
}

std::string errors(const PtyRun& run) {
  return withoutCarriageReturns(run.received());
}

std::string contentOf(std::size_t size) {
  std::string content;
  for (std::size_t i = 0; content.size() < size; ++i) {
    content += static_cast<char>((i * 131 + i / 977) & 0xFF);
  }
  return content;
}

// Swaps a symbolic link to `victim` in for every regular file in `folder` but `spared`.
void swapInLinks(const std::string& folder, const std::string& victim, const std::string& spared) {
  const std::string link = folder + "/.link";
  DIR* entries = opendir(folder.c_str());
  if (entries == nullptr) return;
  while (const dirent* entry = readdir(entries)) {
    const std::string name = folder + "/" + entry->d_name;
    struct stat status {};
    if (name == spared || lstat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (symlink(victim.c_str(), link.c_str()) == 0) rename(link.c_str(), name.c_str());
  }
  closedir(entries);
}

// Another user who may write the output's folder puts a symbolic link to a file of theirs under
// the output's name again and again, and swaps one in for every other file that shows there.
// Making the output and opening it again by name followed such a link in 5 to 10 of 100 runs;
// now the output is only ever reached through the handle that made it, and the victim is never
// written.
TEST(OutputFile, ALinkSwappedInWhileTheOutputIsMadeIsNeverWrittenThrough) {
  const std::string content = contentOf(300000);
  constexpr int runs = 100;
  int written = 0;
  for (int i = 0; i < runs; ++i) {
    PtyRun run(commandLine({"-q", "-k", "646", "-f", "-o", "s/OUT", "IN"}));
    run.writeFile("IN", content);
    run.writeFile("victim", "the victim's own bytes");
    std::filesystem::create_directory(run.directory() / "s");
    const std::string folder = (run.directory() / "s").string();
    const std::string output = folder + "/OUT";
    const std::string victim = (run.directory() / "victim").string();
    const LoopingProcess outputSwapper([&] {
      const std::string link = folder + "/.next";
      symlink(victim.c_str(), link.c_str());
      rename(link.c_str(), output.c_str());
    });
    const LoopingProcess othersSwapper([&] { swapInLinks(folder, victim, output); });
    run.start();
    ASSERT_TRUE(run.waitForExit(60s));
    if (run.readFile("victim") != "the victim's own bytes") ++written;
  }
  EXPECT_EQ(written, 0) << "of " << runs << " runs";
}

struct Interruption {
  const char* name;
  std::vector<int> signals;
  int endedBy;
  std::string said;  // the pattern of standard error
};

void PrintTo(const Interruption& i, std::ostream* out) {
  *out << i.name;
}

class InterruptedOutput : public ::testing::TestWithParam<Interruption> {};

// One request is held until the output is whole and in place; a second one stops the pass at a
// block boundary, and a signal that is not held ends it at once: then there is no output and no
// new file beside it. The input is as it was either way.
TEST_P(InterruptedOutput, LeavesAWholeOutputOrNone) {
  PtyRun run(commandLine({"-k", "646", "-o", "OUT", "BIG"}));
  run.writeFile("BIG", largeContent());
  run.start();
  ASSERT_GT(stopMidTransform(run), 0) << "the pass ended before it was caught";
  for (const int signal : GetParam().signals) run.sendSignal(signal);
  run.sendSignal(SIGCONT);
  ASSERT_TRUE(run.waitForExit(60s));
  EXPECT_EQ(run.terminatingSignal(), GetParam().endedBy);
  const bool whole = GetParam().signals.size() == 1 && GetParam().endedBy == SIGTERM;
  const std::vector<std::string> left =
      whole ? std::vector<std::string>{"BIG", "OUT"} : std::vector<std::string>{"BIG"};
  EXPECT_EQ(run.fileNames(), left);
  if (whole) {
    EXPECT_TRUE(run.readFile("OUT") == referenceTransform(largeContent(), "secret"));
  }
  EXPECT_TRUE(run.readFile("BIG") == largeContent());
  // The progress line, when there was one, is taken back first.
  const std::string said = errors(run).substr(errors(run).rfind('\r') + 1);
  EXPECT_TRUE(std::regex_search(said, std::regex(GetParam().said))) << said;
}

const std::string bigSize = std::to_string(std::size_t{128} << 20);

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedOutput,
    ::testing::Values(Interruption{"OneRequest",
                                   {SIGTERM},
                                   SIGTERM,
                                   "varko: BIG -> OUT: " + bigSize + " bytes transformed\n$"},
                      Interruption{"TwoRequests",
                                   {SIGTERM, SIGINT},
                                   SIGINT,
                                   "varko: BIG -> OUT: stopped at byte [0-9]+ of " + bigSize +
                                       "; nothing written to OUT\n$"},
                      Interruption{"NotHeld", {SIGUSR1}, SIGUSR1, "^$"}),
    [](const auto& info) { return std::string(info.param.name); });

// The output is never readable by more than the input, whatever the file mode mask lets through.
TEST(OutputFile, TakesTheInputsPermissionBitsNeverWider) {
  struct Case {
    mode_t input;
    mode_t mask;
    mode_t output;
  };
  for (const Case& c : {Case{0600, 022, 0600}, Case{0644, 022, 0644}, Case{0644, 077, 0600},
                        Case{0640, 002, 0640}}) {
    SCOPED_TRACE(c.input);
    PtyRun run(commandLine({"-q", "-k", "646", "-o", "OUT", "IN"}));
    run.writeFile("IN", "bytes");
    ::chmod((run.directory() / "IN").c_str(), c.input);
    const mode_t before = ::umask(c.mask);
    run.start();
    ::umask(before);
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), 0) << errors(run);
    struct stat status {};
    ASSERT_EQ(::stat((run.directory() / "OUT").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.output);
  }
}

// `command` run by the shell in `directory`; its exit status.
int shellStatus(const std::filesystem::path& directory, const std::string& command) {
  const std::string line = "cd '" + directory.string() + "' && " + command;
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(OutputFile, DashWritesTheResultToStandardOutputAndAClosedPipeIsAnErrorOfThatFile) {
  const ScratchDirectory scratch;
  const std::string content = contentOf(1 << 20);
  writeFile(scratch.path() / "IN", content);
  writeFile(scratch.path() / "REFERENCE", referenceTransform(content, "secret"));
  writeFile(scratch.path() / "BIG", largeContent());
  const std::string program = programUnderTest();

  EXPECT_EQ(shellStatus(scratch.path(), program + " -q -k 646 -o - IN | cmp - REFERENCE"), 0);
  EXPECT_EQ(namesIn(scratch.path()), (std::vector<std::string>{"BIG", "IN", "REFERENCE"}));

  // The reader goes after one byte: the run ends with that file's error, not by SIGPIPE.
  EXPECT_EQ(shellStatus(scratch.path(), "(" + program +
                                            " -q -k 646 -o - BIG 2>ERRORS; echo $? >STATUS) | "
                                            "head -c 1 >/dev/null"),
            0);
  EXPECT_EQ(readFile(scratch.path() / "STATUS"), "1\n");
  EXPECT_EQ(readFile(scratch.path() / "ERRORS"), "varko: BIG -> -: Input/output error\n");
}

struct LimitCase {
  const char* name;
  std::vector<std::string> key;
  std::optional<std::string> standardInput;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
  *out << c.name;
}

class SizeLimit : public ::testing::TestWithParam<LimitCase> {};

// A write refused part way through an in-place file (here past the file-size limit) is told with
// the byte reached and the one command that finishes the file; run once the limit is lifted, it
// makes the file exactly the whole transform.
TEST_P(SizeLimit, StopNamesTheCommandThatFinishesTheFile) {
  constexpr std::size_t limit = 65536;
  const std::string content = contentOf(200000);
  RunOptions options = commandLine(GetParam().key);
  options.arguments.insert(options.arguments.begin(), "-q");
  options.arguments.push_back("DATA");
  options.standardInputFile = GetParam().standardInput;
  options.fileSizeLimit = limit;
  PtyRun stopped(options);
  stopped.writeFile("DATA", content);
  stopped.start();
  ASSERT_TRUE(stopped.waitForExit());
  EXPECT_EQ(stopped.exitCode(), 1);
  const std::regex told("varko: DATA: Cannot be read or written: stopped at byte " +
                        std::to_string(limit) + " of " + std::to_string(content.size()) +
                        "; finish it with: varko (.*)\n");
  std::smatch match;
  const std::string said = errors(stopped);
  ASSERT_TRUE(std::regex_match(said, match, told)) << said;

  std::vector<std::string> command = wordsOf(match[1]);
  RunOptions finishing = commandLine({});
  // After -p -, the password comes from the file standard input was.
  if (command.size() > 2 && command[command.size() - 2] == "<") {
    finishing.standardInputPath = command.back();
    command.resize(command.size() - 2);
  }
  std::vector<std::string> expected = GetParam().key;
  expected.insert(expected.end(), {"--from", std::to_string(limit), "DATA"});
  EXPECT_EQ(command, expected);
  EXPECT_EQ(finishing.standardInputPath.has_value(), GetParam().standardInput.has_value());
  finishing.arguments = command;
  PtyRun finish(finishing);
  finish.writeFile("DATA", stopped.readFile("DATA"));
  finish.start();
  ASSERT_TRUE(finish.waitForExit());
  EXPECT_EQ(finish.exitCode(), 0) << errors(finish);
  EXPECT_TRUE(finish.readFile("DATA") == referenceTransform(content, "secret"));
}

INSTANTIATE_TEST_SUITE_P(Keys, SizeLimit,
                         ::testing::Values(LimitCase{"KeyNumber", {"-k", "646"}, std::nullopt},
                                           LimitCase{
                                               "PasswordOnStandardInput", {"-p", "-"}, "secret\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A request held when a write fails part way: the run ends by the request, and the line still
// names the byte reached and the command that finishes the file.
TEST(SizeLimitUnderARequest, TheStopStillNamesTheByteReached) {
  constexpr std::size_t limit = std::size_t{64} << 20;
  RunOptions options = commandLine({"-q", "-k", "646", "BIG"});
  options.fileSizeLimit = limit;
  PtyRun run(options);
  run.writeFile("BIG", largeContent());
  run.start();
  ASSERT_GT(stopMidTransform(run), 0);
  run.sendSignal(SIGTERM);
  run.sendSignal(SIGCONT);
  ASSERT_TRUE(run.waitForExit(60s));
  EXPECT_EQ(run.terminatingSignal(), SIGTERM);
  const std::string reached = std::to_string(limit);
  const std::string said = errors(run);
  EXPECT_TRUE(said.ends_with("\nvarko: BIG: stopped at byte " + reached + " of " +
                             std::to_string(largeContent().size()) +
                             "; finish it with: varko -k 646 --from " + reached + " BIG\n"))
      << said;
}

}  // namespace
}  // namespace varko::e2e
