// The data file on the host, through whole runs on a terminal: one run per file at a time, a
// terminal opened as the file given back its settings at every end, a creation that never goes
// through a symbolic link, a folder that cannot be listed, and a name with an empty extension.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "QuickRun.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/fakes/ReportPattern.h"
#include "support/pty/DialogueScreens.h"
#include "support/pty/PseudoTerminal.h"
#include "support/pty/PtyRun.h"
#include "support/pty/ScratchDirectory.h"
#include "support/pty/TerminalSettings.h"

namespace varko::reliability {
namespace {

using e2e::namesIn;
using e2e::PtyRun;
using e2e::readFile;
using e2e::RunOptions;
using e2e::ScratchDirectory;
using e2e::VtScreen;
using test::ReferenceKeystream;
using namespace std::chrono_literals;

const std::string content = e2e::sampleContent();
constexpr std::string_view password = "pw";
constexpr uid_t nobody = 65534;

std::string transformed(std::string bytes) {
  ReferenceKeystream(password, bytes.size())
      .apply(0, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
  return bytes;
}

// The report of `message` on row 4 with the key wait on row 6; a key then ends the run with 1.
void expectErrorEnd(PtyRun& run, const std::string& message) {
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.row(6) == e2e::hitAnyKey; }))
      << run.screen().dump();
  EXPECT_TRUE(std::regex_match(run.screen().row(4), std::regex(test::reportPattern(message))))
      << run.screen().row(4);
  run.type(" ");
  ASSERT_TRUE(run.waitForExit(10s)) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 1);
}

void answerTheDialogue(PtyRun& run, std::string_view name) {
  ASSERT_TRUE(e2e::answerUpToThePassword(run, name));
  ASSERT_TRUE(run.waitUntil(e2e::passwordScreenShown)) << run.screen().dump();
  run.type(std::string(password) + "\r");
}

void expectTransformedAndClosingScreen(PtyRun& run) {
  ASSERT_TRUE(run.waitForExit(10s)) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_TRUE(e2e::closingScreenShown(run.screen())) << run.screen().dump();
}

// --- One run per file ---

TEST(OneRunPerFile, ASecondRunOnTheSameFileIsPermissionDeniedAndTheFileIsTransformedOnce) {
  PtyRun first;
  first.writeFile("NOTES.TXT", content);
  first.start();
  ASSERT_TRUE(e2e::answerUpToThePassword(first, "notes"));
  ASSERT_TRUE(first.waitUntil(e2e::passwordScreenShown)) << first.screen().dump();

  const ScratchDirectory outputs;
  const OutputFiles second{outputs.path() / "stdout", outputs.path() / "stderr"};
  {
    QuickRun run(first.directory(), "notes\rEP" + std::string(password) + "\r", second);
    run.wait();
    EXPECT_EQ(run.exitCode(), 1);
  }
  EXPECT_TRUE(
      std::regex_search(readFile(second.standardOutput),
                        std::regex("\r\n" + test::reportPattern("Permission denied") + "\r\n$")))
      << readFile(second.standardOutput);
  EXPECT_EQ(first.readFile("NOTES.TXT"), content);

  first.type(std::string(password) + "\r");
  ASSERT_NO_FATAL_FAILURE(expectTransformedAndClosingScreen(first));
  EXPECT_EQ(first.readFile("NOTES.TXT"), transformed(content));
}

// --- A terminal as the data file ---

struct RunEnd {
  const char* name;
  std::function<void(PtyRun&)> end;
  std::optional<int> exitCode;
  std::optional<int> signal;
};

void PrintTo(const RunEnd& end, std::ostream* out) {
  *out << end.name;
}

class TerminalAsTheFile : public ::testing::TestWithParam<RunEnd> {};

// The file's terminal is switched to raw transfer at the open, and whatever ends the run, it has
// its own settings again afterwards.
TEST_P(TerminalAsTheFile, GetsItsSettingsBackAtTheEndOfTheRun) {
  const e2e::PseudoTerminal file;
  const int slave = file.slave();
  termios before{};
  tcgetattr(slave, &before);
  PtyRun run;
  std::filesystem::create_symlink(ttyname(slave), run.directory() / "NOTES.TXT");
  run.start();
  ASSERT_TRUE(e2e::answerUpToThePassword(run, "notes"));
  ASSERT_TRUE(run.waitUntil(e2e::passwordScreenShown)) << run.screen().dump();
  termios during{};
  tcgetattr(slave, &during);
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "the file's terminal is not in raw mode";

  GetParam().end(run);
  ASSERT_TRUE(run.waitForExit(10s)) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), GetParam().exitCode);
  EXPECT_EQ(run.terminatingSignal(), GetParam().signal);
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_TRUE(e2e::sameSettings(after, before)) << e2e::describe(after);
  EXPECT_TRUE(e2e::sameSettings(run.settingsNow(), run.settingsBefore()));
  close(slave);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TerminalAsTheFile,
    ::testing::Values(
        RunEnd{"Transformed", [](PtyRun& run) { run.type(std::string(password) + "\r"); }, 0, {}},
        RunEnd{"Break",
               [](PtyRun& run) {
                 run.type("\x03");
                 run.waitUntil([](const VtScreen& s) { return s.contains(e2e::hitAnyKey); });
                 run.type(" ");
               },
               130,
               {}},
        RunEnd{"Sigterm", [](PtyRun& run) { run.sendSignal(SIGTERM); }, {}, SIGTERM}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Names on the host ---

// A symbolic link that leads nowhere is not followed: nothing is created where it points.
TEST(HostNames, ADanglingLinkIsFileNotFoundAndNothingIsCreated) {
  PtyRun run;
  const std::filesystem::path elsewhere = run.directory().parent_path() / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  std::filesystem::create_symlink("../elsewhere/TARGET", run.directory() / "NOTES.TXT");
  run.start();
  ASSERT_TRUE(run.waitUntil(e2e::fileNameScreenShown)) << run.screen().dump();
  run.type("notes\r");

  ASSERT_NO_FATAL_FAILURE(expectErrorEnd(run, "File not found"));
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{"NOTES.TXT"});
  EXPECT_TRUE(std::filesystem::is_symlink(run.directory() / "NOTES.TXT"));
}

TEST(HostNames, AnEmptyExtensionIsNoExtension) {
  PtyRun run;
  run.writeFile("readme", content);
  run.start();
  ASSERT_NO_FATAL_FAILURE(answerTheDialogue(run, "readme."));
  ASSERT_NO_FATAL_FAILURE(expectTransformedAndClosingScreen(run));
  EXPECT_EQ(run.readFile("readme"), transformed(content));
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{"readme"});
}

struct UnlistedCase {
  const char* name;
  std::string held;  // the one file in the folder
  bool transformed;
};

void PrintTo(const UnlistedCase& c, std::ostream* out) {
  *out << c.name;
}

class UnlistableFolder : public ::testing::TestWithParam<UnlistedCase> {};

// A folder that may be written and searched but not read: only the exact prepared name can be
// found there, and no file is made beside one that differs in case.
TEST_P(UnlistableFolder, AllowsOnlyTheExactName) {
  // Root reads every folder, so the program then runs as an ordinary user.
  PtyRun run({.user = geteuid() == 0 ? std::optional<uid_t>(nobody) : std::nullopt});
  const std::filesystem::path folder = run.directory() / "sub";
  std::filesystem::create_directory(folder);
  run.writeFile("sub/" + GetParam().held, content);
  using std::filesystem::perms;
  std::filesystem::permissions(folder / GetParam().held,
                               perms::owner_read | perms::owner_write | perms::group_read |
                                   perms::group_write | perms::others_read | perms::others_write);
  std::filesystem::permissions(folder, perms::owner_write | perms::owner_exec | perms::group_write |
                                           perms::group_exec | perms::others_write |
                                           perms::others_exec);
  run.start();

  if (GetParam().transformed) {
    ASSERT_NO_FATAL_FAILURE(answerTheDialogue(run, "sub\\a"));
    ASSERT_NO_FATAL_FAILURE(expectTransformedAndClosingScreen(run));
  } else {
    ASSERT_TRUE(run.waitUntil(e2e::fileNameScreenShown)) << run.screen().dump();
    run.type("sub\\a\r");
    ASSERT_NO_FATAL_FAILURE(expectErrorEnd(run, "Path/File access error"));
    EXPECT_FALSE(run.screen().contains("Encrypting"));
  }
  std::filesystem::permissions(folder, perms::owner_all);
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{GetParam().held});
  EXPECT_EQ(run.readFile("sub/" + GetParam().held),
            GetParam().transformed ? transformed(content) : content);
}

INSTANTIATE_TEST_SUITE_P(Names, UnlistableFolder,
                         ::testing::Values(UnlistedCase{"ExactName", "A.TXT", true},
                                           UnlistedCase{"OtherCase", "a.txt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varko::reliability
