// Signals sent to real runs on a terminal: every signal whose default action ends the process
// gives the terminal back and then ends the run as it would have; no core file is ever made; a
// write past a file-size limit is an ordinary refused write; during the transform the requests to
// stop are held until the file is whole (a second one stops it at a block boundary), and a line
// on standard error says how far the file got; keys typed meanwhile never reach the shell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cipher/PasswordTransform.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/fakes/ReportPattern.h"
#include "support/pty/DialogueScreens.h"
#include "support/pty/PtyRun.h"
#include "support/pty/TerminalSettings.h"

namespace varko::reliability {
namespace {

using e2e::PtyRun;
using e2e::RunOptions;
using e2e::VtScreen;
using test::ReferenceKeystream;
using namespace std::chrono_literals;

const std::string content = e2e::sampleContent();
constexpr std::string_view password = "pw";
const std::string dataFile = "NOTES.TXT";

std::string signalTestName(const ::testing::TestParamInfo<int>& info) {
  if (info.param == SIGRTMIN) return "SIGRTMIN";
  if (info.param == SIGRTMAX) return "SIGRTMAX";
  return std::string("SIG") + sigabbrev_np(info.param);
}

void expectTerminalGivenBack(const PtyRun& run) {
  EXPECT_TRUE(e2e::sameSettings(run.settingsBefore(), run.settingsNow()))
      << e2e::describe(run.settingsNow());
  EXPECT_TRUE(run.screen().cursorVisible());
}

// The run at the password prompt, part of a password typed.
void reachThePassword(PtyRun& run) {
  ASSERT_TRUE(e2e::answerUpToThePassword(run, "notes"));
  ASSERT_TRUE(run.waitUntil(e2e::passwordScreenShown)) << run.screen().dump();
  run.type("zqx");
  ASSERT_TRUE(run.waitUntilKeysAreRead());
}

// --- Every signal that ends the process ---

class SignalAtThePrompt : public ::testing::TestWithParam<int> {};

// With core files allowed as large as they come, a signal whose default action dumps core makes
// none: it would hold the password typed so far.
TEST_P(SignalAtThePrompt, GivesTheTerminalBackAndEndsTheRunAsTheSignalWould) {
  const int signal = GetParam();
  PtyRun run({.coreDumps = true});
  run.writeFile(dataFile, content);
  run.start();
  ASSERT_NO_FATAL_FAILURE(reachThePassword(run));
  run.sendSignal(signal);

  ASSERT_TRUE(run.waitForExit(10s)) << run.screen().dump();
  EXPECT_EQ(run.terminatingSignal(), signal) << "exit status " << run.exitCode().value_or(-1);
  EXPECT_FALSE(run.dumpedCore());
  expectTerminalGivenBack(run);
  EXPECT_EQ(run.readFile(dataFile), content);
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{dataFile});
  EXPECT_EQ(run.received().find("varko:"), std::string::npos) << "no transform to report on";
}

INSTANTIATE_TEST_SUITE_P(EndingSignals, SignalAtThePrompt,
                         ::testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGILL, SIGTRAP,
                                           SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS, SIGUSR1,
                                           SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL,
                                           SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX),
                         signalTestName);

// --- A file-size limit ---

// The limit lies inside the file: the writes reach it, and the write at it is refused.
TEST(FileSizeLimit, RefusesTheWriteAtTheLimitWithTheReportOfARefusedWrite) {
  constexpr std::size_t limit = (std::size_t{3} << 20) / 2 + 1000;
  const std::string before(3 << 20, '\x5A');
  PtyRun run({.fileSizeLimit = limit});
  run.writeFile(dataFile, before);
  run.start();
  ASSERT_TRUE(e2e::answerUpToThePassword(run, "notes"));
  ASSERT_TRUE(run.waitUntil(e2e::passwordScreenShown)) << run.screen().dump();
  run.type(std::string(password) + "\r");

  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.row(6) == e2e::hitAnyKey; }))
      << run.screen().dump();
  EXPECT_TRUE(std::regex_match(run.screen().row(4),
                               std::regex(test::reportPattern("Path/File access error"))))
      << run.screen().row(4);
  run.type(" ");
  ASSERT_TRUE(run.waitForExit(10s)) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 1);
  expectTerminalGivenBack(run);

  std::string expected = before;
  ReferenceKeystream(password).apply(0, {reinterpret_cast<std::uint8_t*>(expected.data()), limit});
  EXPECT_TRUE(run.readFile(dataFile) == expected) << "not transformed up to the limit exactly";
  // Once the terminal is given back, one line names the command that finishes the file.
  const std::string reached = std::to_string(limit);
  EXPECT_TRUE(run.received().ends_with(
      "varko: " + dataFile + ": Cannot be read or written: stopped at byte " + reached + " of " +
      std::to_string(before.size()) + "; finish it with: varko --from " + reached + " " + dataFile +
      "\r\n"))
      << run.received();
}

// --- Requests to stop during the transform ---

// Large enough that a transform can be caught in the middle, and sparse: all zeros.
constexpr std::int64_t largeSize = std::int64_t{128} << 20;
constexpr auto blockSize = static_cast<std::int64_t>(transformBlockSize);

bool allZero(const std::array<char, 16>& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

std::array<char, 16> bytesAt(int fd, std::int64_t offset) {
  std::array<char, 16> bytes{};
  if (pread(fd, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size())) {
    ADD_FAILURE() << "cannot read the data file";
  }
  return bytes;
}

// A run of the large file to the transform, suspended (SIGSTOP) once its first block is written
// and before its last one is.
class TransformSuspended : public ::testing::Test {
 protected:
  void SetUp() override {
    run.writeFile(dataFile, "");
    std::filesystem::resize_file(path(), largeSize);
    run.start();
    ASSERT_TRUE(e2e::answerUpToThePassword(run, "notes"));
    ASSERT_TRUE(run.waitUntil(e2e::passwordScreenShown)) << run.screen().dump();
    const int fd = ::open(path().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    run.type(std::string(password) + "\r");
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (allZero(bytesAt(fd, 0)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(100us);
    }
    run.sendSignal(SIGSTOP);
    const bool suspended = run.waitUntilStopped();
    const bool lastBlockUntouched = allZero(bytesAt(fd, largeSize - 16));
    ::close(fd);
    ASSERT_TRUE(suspended) << run.screen().dump();
    ASSERT_TRUE(lastBlockUntouched) << "the transform was too quick to be caught";
  }

  std::filesystem::path path() const { return run.directory() / dataFile; }

  // Whether the file holds the transformed bytes before `done` and its zeros from there on.
  bool splitAt(std::int64_t done) const {
    const ReferenceKeystream key(password);
    const int fd = ::open(path().c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<std::uint8_t> actual(blockSize);
    std::vector<std::uint8_t> expected(blockSize);
    bool split = std::filesystem::file_size(path()) == static_cast<std::uintmax_t>(largeSize);
    for (std::int64_t offset = 0; split && offset < largeSize; offset += blockSize) {
      split = pread(fd, actual.data(), actual.size(), offset) == blockSize;
      std::fill(expected.begin(), expected.end(), 0);
      if (offset < done) key.apply(static_cast<std::uint64_t>(offset), expected);
      split = split && actual == expected;
    }
    ::close(fd);
    return split;
  }

  // The bytes done that the line on standard error reports, after it has checked its form.
  std::int64_t reportedDone(std::string_view signalName) const {
    const std::regex line("varko: stopped by " + std::string(signalName) + " with ([0-9]+) of " +
                          std::to_string(largeSize) + " bytes of " + dataFile + " transformed");
    std::smatch found;
    const std::string shown = run.received();
    if (!std::regex_search(shown, found, line)) {
      ADD_FAILURE() << "no line on how far the file got:\n" << run.screen().dump();
      return -1;
    }
    return std::stoll(found[1]);
  }

  PtyRun run;
};

TEST_F(TransformSuspended, RequestIsHeldUntilTheFileIsWholeAndThenEndsTheRun) {
  run.sendSignal(SIGTERM);
  run.sendSignal(SIGCONT);

  ASSERT_TRUE(run.waitForExit(60s)) << run.screen().dump();
  EXPECT_EQ(run.terminatingSignal(), SIGTERM) << "exit status " << run.exitCode().value_or(-1);
  expectTerminalGivenBack(run);
  EXPECT_EQ(reportedDone("SIGTERM"), largeSize);
  EXPECT_TRUE(splitAt(largeSize)) << "the file is not whole";
  EXPECT_FALSE(e2e::closingScreenShown(run.screen()));
}

// Two requests came; the first one sent (the lower number arrives first) ends the run.
TEST_F(TransformSuspended, SecondRequestStopsAtABlockBoundary) {
  run.sendSignal(SIGTERM);
  run.sendSignal(SIGHUP);
  run.sendSignal(SIGCONT);

  ASSERT_TRUE(run.waitForExit(60s)) << run.screen().dump();
  EXPECT_EQ(run.terminatingSignal(), SIGHUP) << "exit status " << run.exitCode().value_or(-1);
  expectTerminalGivenBack(run);
  const std::int64_t done = reportedDone("SIGHUP");
  EXPECT_GT(done, 0);
  EXPECT_LT(done, largeSize);
  EXPECT_EQ(done % blockSize, 0);
  EXPECT_TRUE(splitAt(done)) << "the file is not transformed up to " << done << " exactly";
  // The command line finishes it, asking for the password again as the dialogue did.
  EXPECT_NE(run.received().find(" transformed; finish it with: varko --from " +
                                std::to_string(done) + " " + dataFile + "\r\n"),
            std::string::npos)
      << run.received();
}

// Keys typed while the run does not read them (here a password typed again, as someone who sees
// the prompt still standing would) are thrown away, so the shell does not run them.
TEST_F(TransformSuspended, KeysTypedDuringTheTransformNeverReachTheShell) {
  run.type("pw\r");
  run.sendSignal(SIGCONT);

  ASSERT_TRUE(run.waitForExit(60s)) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_TRUE(e2e::closingScreenShown(run.screen())) << run.screen().dump();
  expectTerminalGivenBack(run);
  EXPECT_EQ(run.unreadInput(), 0);
  EXPECT_TRUE(splitAt(largeSize));
}

}  // namespace
}  // namespace varko::reliability
