#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/CommandLineRuns.h"
#include "e2e/QuickProgram.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/DialogueScreens.h"
#include "support/pty/PtyRun.h"
#include "support/pty/ScreenExpectations.h"

namespace varko::e2e {
namespace {

using test::referenceTransform;

// Standard output goes into a file, so the terminal receives only what goes to standard error
// (and the prompts, which go to the terminal itself).
RunOptions commandLine(std::vector<std::string> arguments) {
  return {.standardOutputToFile = true, .arguments = std::move(arguments)};
}

RunOptions withInput(std::vector<std::string> arguments, std::string input) {
  RunOptions options = commandLine(std::move(arguments));
  options.standardInputFile = std::move(input);
  return options;
}

std::string errors(const PtyRun& run) {
  return withoutCarriageReturns(run.received());
}

// Distinct contents, so that a file written with another's bytes shows.
std::string contentOf(char tag, std::size_t size = 3000) {
  std::string content = std::string("File ") + tag + ": Meet at the old mill.\r\n";
  for (std::size_t i = 0; content.size() < size; ++i) {
    content += static_cast<char>((i * 131 + static_cast<unsigned char>(tag)) & 0xFF);
  }
  return content;
}

// "secret" in code page 437: its key number is 646.
constexpr int secretKey = 646;

TEST(TransformCommand, ThreeFilesWithOnePasswordFromStandardInput) {
  // Typed at the prompt, the line gives the answer between the quotes, comma included; the
  // locale's ü and ß are code page 437's 129 and 225.
  PtyRun run(withInput({"-p", "-", "A.TXT", "b.txt", "Old Notes.doc"},
                       "  \"Gr\xC3\xBC\xC3\x9F"
                       "e, alle\"  \r\nsecond line\n"));
  run.writeFile("A.TXT", contentOf('a'));
  run.writeFile("b.txt", "b");
  run.writeFile("Old Notes.doc", "");
  run.start();
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitCode(), 0) << errors(run);
  const std::string password =
      "Gr\x81\xE1"
      "e, alle";
  EXPECT_EQ(run.readFile("A.TXT"), referenceTransform(contentOf('a'), password));
  EXPECT_EQ(run.readFile("b.txt"), referenceTransform("b", password));
  EXPECT_EQ(run.readFile("Old Notes.doc"), "");
  EXPECT_EQ(errors(run),
            "varko: A.TXT: 3000 bytes transformed\n"
            "varko: b.txt: 1 byte transformed\n"
            "varko: 'Old Notes.doc': 0 bytes transformed\n");
  EXPECT_EQ(run.standardOutput(), "");
  EXPECT_EQ(run.fileNames(), (std::vector<std::string>{"A.TXT", "Old Notes.doc", "b.txt"}));
}

TEST(TransformCommand, QuietSaysNothingAndAPasswordFileWorksLikeStandardInput) {
  PtyRun run(commandLine({"-q", "--password-file", "pw", "NOTES.TXT"}));
  run.writeFile("pw", "secret\n");
  run.writeFile("NOTES.TXT", contentOf('n'));
  run.start();
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.received(), "");
  EXPECT_EQ(run.readFile("NOTES.TXT"), referenceTransform(contentOf('n'), "secret"));
}

// The key number of the dialogue's password does to a file what the dialogue does to it.
TEST(TransformCommand, KeyNumberEqualsTheDialoguesPasswordOfThatNumber) {
  const std::string content = sampleContent();
  PtyRun dialogue({.program = quickProgram, .standardInputFile = "notes\rEPsecret\r"});
  dialogue.writeFile("NOTES.TXT", content);
  dialogue.start();
  ASSERT_TRUE(dialogue.waitForExit()) << dialogue.screen().dump();
  ASSERT_EQ(dialogue.exitCode(), 0);

  for (const std::string key : {"-k", "--key", "--key="}) {
    SCOPED_TRACE(key);
    std::vector<std::string> arguments = {key, std::to_string(secretKey), "NOTES.TXT"};
    if (key.ends_with('=')) arguments = {key + std::to_string(secretKey), "NOTES.TXT"};
    PtyRun run(commandLine(arguments));
    run.writeFile("NOTES.TXT", content);
    run.start();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), 0) << errors(run);
    EXPECT_EQ(run.readFile("NOTES.TXT"), dialogue.readFile("NOTES.TXT"));
  }
}

// A failure on one file is told with its name and cause in plain words; the others are done.
TEST(TransformCommand, AFailingFileIsToldAndTheOthersAreStillDone) {
  struct Case {
    std::string name;
    std::string told;
  };
  const std::vector<Case> cases = {
      {"missing.txt", "missing.txt: No such file or directory"},
      {"folder", "folder: Is a directory"},
      {"locked.txt", "locked.txt: Permission denied"},
      {"dir/missing", "dir/missing: No such file or directory"},
      {"", "'': No such file or directory"},
      {"./FIRST", "./FIRST: the same file as FIRST, left as that made it"},
  };
  // Root ignores the file's mode, so the program then runs as an ordinary user.
  const bool root = ::geteuid() == 0;
  RunOptions options = commandLine({"-k", std::to_string(secretKey), "FIRST"});
  for (const Case& c : cases) options.arguments.push_back(c.name);
  options.arguments.push_back("LAST");
  if (root) options.user = 65534;
  PtyRun run(options);
  run.writeFile("FIRST", contentOf('f'));
  run.writeFile("LAST", contentOf('l'));
  run.writeFile("locked.txt", contentOf('x'));
  for (const char* name : {"FIRST", "LAST"}) ::chmod((run.directory() / name).c_str(), 0666);
  ::chmod((run.directory() / "locked.txt").c_str(), 0444);
  std::filesystem::create_directory(run.directory() / "folder");
  run.start();
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitCode(), 1);
  std::string expected = "varko: FIRST: 3000 bytes transformed\n";
  for (const Case& c : cases) expected += "varko: " + c.told + "\n";
  expected += "varko: LAST: 3000 bytes transformed\n";
  EXPECT_EQ(errors(run), expected);
  EXPECT_EQ(run.readFile("FIRST"), referenceTransform(contentOf('f'), "secret"));
  EXPECT_EQ(run.readFile("LAST"), referenceTransform(contentOf('l'), "secret"));
  EXPECT_EQ(run.readFile("locked.txt"), contentOf('x'));
  EXPECT_EQ(run.fileNames(), (std::vector<std::string>{"FIRST", "LAST", "folder", "locked.txt"}));
}

// The bytes before the position stay; from it on the file gets the key bytes of its positions,
// so a file done up to there becomes the whole transform.
TEST(TransformCommand, FromFinishesAFileDoneUpToThatPosition) {
  const std::string content = contentOf('c', 200000);
  const std::string whole = referenceTransform(content, "secret");
  for (const std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{65},
                                 std::size_t{65537}, content.size() - 1, content.size()}) {
    SCOPED_TRACE(from);
    PtyRun run(commandLine(
        {"-q", "-k", std::to_string(secretKey), "--from", std::to_string(from), "DATA"}));
    run.writeFile("DATA", whole.substr(0, from) + content.substr(from));
    run.start();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), 0) << errors(run);
    EXPECT_TRUE(run.readFile("DATA") == whole);
  }
}

// Two requests to stop during a transform: each is told as it comes, the file stops at a block
// boundary, the run ends by the signal, and standard error names the command that finishes the
// file, and the file that was not started; that command makes the file exactly the whole transform.
TEST(TransformCommand, AStoppedRunNamesTheCommandThatFinishesIt) {
  const std::string content = largeContent();
  const std::string whole = referenceTransform(content, "secret");
  PtyRun stopped(commandLine({"-q", "-k", std::to_string(secretKey), "BIG", "NEXT"}));
  stopped.writeFile("BIG", content);
  stopped.writeFile("NEXT", "not yet");
  stopped.start();
  const std::int64_t reached = stopMidTransform(stopped);
  ASSERT_GT(reached, 0);
  ASSERT_LT(reached, static_cast<std::int64_t>(content.size())) << "the transform was done";
  // Both wait while the process is stopped, and come as it goes on.
  stopped.sendSignal(SIGTERM);
  stopped.sendSignal(SIGINT);
  stopped.sendSignal(SIGCONT);
  ASSERT_TRUE(stopped.waitForExit());
  const std::optional<int> signal = stopped.terminatingSignal();
  EXPECT_TRUE(signal == SIGTERM || signal == SIGINT) << signal.value_or(0);

  // Each request is told the moment it comes, SIGINT first: the lower number is delivered first.
  const std::regex told(
      "varko: stopping once this file is whole \\(interrupt again to stop at the end of this "
      "block\\)\n"
      "varko: stopping at the end of this block\n"
      "varko: BIG: stopped at byte ([0-9]+) of ([0-9]+); finish it with: varko (.*)\n"
      "varko: NEXT: not started\n");
  std::smatch match;
  const std::string said = errors(stopped);
  ASSERT_TRUE(std::regex_match(said, match, told)) << said;
  const auto done = static_cast<std::size_t>(std::stoll(match[1]));
  EXPECT_EQ(match[2], std::to_string(content.size()));
  EXPECT_GE(done, static_cast<std::size_t>(reached));
  EXPECT_LT(done, content.size());
  const std::string partial = stopped.readFile("BIG");
  ASSERT_TRUE(partial.compare(0, done, whole, 0, done) == 0);
  ASSERT_TRUE(partial.compare(done, std::string::npos, content, done) == 0);
  EXPECT_EQ(stopped.readFile("NEXT"), "not yet");

  const std::vector<std::string> command = wordsOf(match[3]);
  EXPECT_EQ(command, (std::vector<std::string>{"-k", std::to_string(secretKey), "--from",
                                               std::to_string(done), "BIG"}));
  PtyRun finish(commandLine(command));
  finish.writeFile("BIG", partial);
  finish.start();
  ASSERT_TRUE(finish.waitForExit());
  EXPECT_EQ(finish.exitCode(), 0) << errors(finish);
  EXPECT_TRUE(finish.readFile("BIG") == whole);
}

// Lines of words that do not repeat, as a text of the size of a large file.
std::string largeText() {
  static const char* const words[] = {"the",   "meeting", "at",       "old",     "mill", "is",
                                      "moved", "to",      "Thursday", "bring",   "key",  "map",
                                      "north", "field",   "river",    "account", "of",   "and"};
  std::string text;
  text.reserve(std::size_t{64} << 20);
  std::uint64_t state = 0x5EED;
  while (text.size() < (std::size_t{64} << 20)) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    text += words[(state >> 33) % std::size(words)];
    text += (state >> 20) % 11 == 0 ? "\r\n" : " ";
  }
  text.resize(std::size_t{64} << 20);
  return text;
}

// A repair stopped by a second request ends at a block boundary with every byte before it
// decrypted; the command it names, a second repair, decrypts the rest.
TEST(TransformCommand, AStoppedRepairNamesTheRepairThatFinishesIt) {
  const std::string plain = largeText();
  PtyRun stopped(commandLine({"-q", "-k", std::to_string(secretKey), "--repair", "BIG"}));
  stopped.writeFile("BIG", referenceTransform(plain, "secret"));
  stopped.start();
  const std::int64_t reached = stopMidTransform(stopped);
  ASSERT_GT(reached, 0);
  ASSERT_LT(reached, static_cast<std::int64_t>(plain.size())) << "the repair was done";
  stopped.sendSignal(SIGTERM);
  stopped.sendSignal(SIGINT);
  stopped.sendSignal(SIGCONT);
  ASSERT_TRUE(stopped.waitForExit());

  const std::regex told(
      "varko: stopping once this file is whole \\(interrupt again to stop at the end of this "
      "block\\)\n"
      "varko: stopping at the end of this block\n"
      "varko: BIG: stopped at byte ([0-9]+) of [0-9]+; finish it with: varko (.*)\n");
  std::smatch match;
  const std::string said = errors(stopped);
  ASSERT_TRUE(std::regex_match(said, match, told)) << said;
  const auto done = static_cast<std::size_t>(std::stoll(match[1]));
  const std::string partial = stopped.readFile("BIG");
  ASSERT_TRUE(partial.compare(0, done, plain, 0, done) == 0);
  const std::vector<std::string> command = wordsOf(match[2]);
  EXPECT_EQ(command,
            (std::vector<std::string>{"-k", std::to_string(secretKey), "--repair", "BIG"}));

  PtyRun finish(commandLine(command));
  finish.writeFile("BIG", partial);
  finish.start();
  ASSERT_TRUE(finish.waitForExit());
  EXPECT_EQ(finish.exitCode(), 0) << errors(finish);
  EXPECT_TRUE(finish.readFile("BIG") == plain);
}

// One request is held until the file is whole; the run then ends before the next file.

// One request is told at once and held until the file is whole; the run then ends before the
// next file.
TEST(TransformCommand, ARequestToStopIsHeldUntilTheFileIsWhole) {
  const std::string content = largeContent();
  PtyRun stopped(commandLine({"-k", std::to_string(secretKey), "BIG", "NEXT"}));
  stopped.writeFile("BIG", content);
  stopped.writeFile("NEXT", "not yet");
  stopped.start();
  const std::int64_t reached = stopMidTransform(stopped);
  ASSERT_LT(reached, static_cast<std::int64_t>(content.size())) << "the transform was done";
  stopped.sendSignal(SIGTERM);
  stopped.sendSignal(SIGCONT);
  ASSERT_TRUE(stopped.waitForExit());
  EXPECT_EQ(stopped.terminatingSignal(), SIGTERM);
  // Told at once, before the file is whole, in the place of a progress line that may stand there.
  EXPECT_EQ(errors(stopped),
            "\x1b[Kvarko: stopping once this file is whole (interrupt again to stop at the end of "
            "this block)\nvarko: BIG: " +
                std::to_string(content.size()) + " bytes transformed\nvarko: NEXT: not started\n");
  EXPECT_TRUE(stopped.readFile("BIG") == referenceTransform(content, "secret"));
  EXPECT_EQ(stopped.readFile("NEXT"), "not yet");
}

// A file that takes longer than a second shows how far it has got, on the one line that its
// closing line then takes; -q shows neither. (The run is held up by a stop, not by a timing.)
TEST(TransformCommand, ProgressShowsOnceAFileTakesLongerThanASecond) {
  const std::string content = largeContent();
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "-q" : "");
    RunOptions options = commandLine({"-k", std::to_string(secretKey), "BIG"});
    if (quiet) options.arguments.insert(options.arguments.begin(), "-q");
    PtyRun run(options);
    run.writeFile("BIG", content);
    run.start();
    stopMidTransform(run);
    std::this_thread::sleep_for(1200ms);
    run.sendSignal(SIGCONT);
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), 0);
    if (quiet) {
      EXPECT_EQ(run.received(), "");
      continue;
    }
    EXPECT_TRUE(
        std::regex_search(run.received(), std::regex("BIG: [0-9]+% \\([0-9]+ of 128 MiB\\)")))
        << run.received();
    const std::string done = "varko: BIG: " + std::to_string(content.size()) + " bytes transformed";
    EXPECT_TRUE(run.received().ends_with("\x1b[K" + done + "\r\n")) << run.received();
    EXPECT_FALSE(run.screen().contains("%"));
  }
}

TEST(TransformCommand, FromPastTheEndOfAFileIsAFailureOfThatFile) {
  PtyRun run(commandLine({"-k", "1", "--from", "11", "SHORT", "LONG"}));
  run.writeFile("SHORT", "ten bytes!");
  run.writeFile("LONG", "eleven bytes");
  run.start();
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitCode(), 1);
  EXPECT_EQ(errors(run),
            "varko: SHORT: --from 11 is past its end (10 bytes)\n"
            "varko: LONG: 1 byte transformed\n");
  EXPECT_EQ(run.readFile("SHORT"), "ten bytes!");
}

TEST(TransformCommand, OutputLeavesTheInputUntouched) {
  const std::string content = contentOf('o', 300000);
  PtyRun run(commandLine({"-k", std::to_string(secretKey), "-o", "PLAIN.TXT", "NOTES.TXT"}));
  run.writeFile("NOTES.TXT", content);
  run.start();
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitCode(), 0) << errors(run);
  EXPECT_EQ(errors(run), "varko: NOTES.TXT -> PLAIN.TXT: 300000 bytes transformed\n");
  EXPECT_TRUE(run.readFile("NOTES.TXT") == content);
  EXPECT_TRUE(run.readFile("PLAIN.TXT") == referenceTransform(content, "secret"));
}

// A forced output stays as it was when the input cannot be read.
TEST(TransformCommand, AForcedOutputIsKeptWhenTheInputCannotBeRead) {
  RunOptions options = commandLine({"-q", "-k", "646", "-f", "-o", "OUT", "IN"});
  if (geteuid() == 0) options.user = 65534;  // root reads every file
  PtyRun run(options);
  run.writeFile("IN", contentOf('i'));
  run.writeFile("OUT", "kept");
  std::filesystem::permissions(run.directory() / "IN", std::filesystem::perms::none);
  run.start();
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitCode(), 1);
  EXPECT_EQ(run.readFile("OUT"), "kept");
}

TEST(TransformCommand, AnExistingOutputIsRefusedUnlessForced) {
  const std::string content = contentOf('o');
  struct Case {
    std::vector<std::string> options;
    int status;
    bool replaced;
  };
  for (const Case& c : {Case{{}, 1, false}, Case{{"-f"}, 0, true}, Case{{"--force"}, 0, true}}) {
    SCOPED_TRACE(c.options.empty() ? "" : c.options.front());
    RunOptions options = commandLine({"-q", "-o", "OUT"});
    options.arguments.insert(options.arguments.end(), c.options.begin(), c.options.end());
    options.arguments.push_back("IN");
    PtyRun run(options);
    run.writeFile("IN", content);
    // Longer than the result: a replaced file keeps nothing of what it held.
    run.writeFile("OUT", std::string(5000, 'x'));
    run.start();
    // The password is asked only once the output is known to be usable.
    if (c.replaced) {
      ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.contains("Password: "); }));
      run.type("secret\r");
      ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.contains("Password again: "); }));
      run.type("secret\r");
    }
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), c.status);
    EXPECT_EQ(run.readFile("IN"), content);
    if (c.replaced) {
      EXPECT_TRUE(run.readFile("OUT") == referenceTransform(content, "secret"));
    } else {
      EXPECT_EQ(errors(run), "varko: OUT: File exists (-f replaces it)\n");
      EXPECT_EQ(run.readFile("OUT"), std::string(5000, 'x'));
    }
  }
}

TEST(TransformCommand, OutputNamingItsInputIsAWrongCommandLine) {
  PtyRun run(commandLine({"-k", "1", "-f", "-o", "./NOTES.TXT", "NOTES.TXT"}));
  run.writeFile("NOTES.TXT", "keep me");
  run.start();
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitCode(), 2);
  EXPECT_EQ(errors(run), "varko: -o names FILE itself; without -o, FILE is transformed in place\n");
  EXPECT_EQ(run.readFile("NOTES.TXT"), "keep me");
}

// A password line that the prompt would not take as it stands is refused with the reason, and
// nothing is changed: the same text must give the same key number in both faces.
TEST(TransformCommand, APasswordLineThePromptWouldNotTakeIsRefused) {
  struct Case {
    std::string line;
    std::string reason;
  };
  const std::string redo =
      "the password prompt answers it with \"Redo from start\" (a comma outside double quotes, "
      "or something after the closing quote)";
  const std::vector<Case> cases = {
      {"one,two\n", redo},
      {"\"one\" two\n", redo},
      {"\"one\",\n", redo},
      {"price 5\xE2\x82\xAC\n", "character 8 has no code page 437 code"},
      {"tab\there\n", "character 4 is a control character, an editing key at the password prompt"},
      {"del\x7F\n", "character 4 is a control character, an editing key at the password prompt"},
      {"x\xC2\xB2\n", "character 2 is one that the password prompt ignores"},
      {"caf\xE9\n", "not valid UTF-8 text"},
      {std::string(256, 'a') + "\n",
       "longer than the 255 characters that the password prompt takes"},
      {std::string(5000, 'a'), "longer than the 255 characters that the password prompt takes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    PtyRun run(withInput({"-p", "-", "NOTES.TXT"}, c.line));
    run.writeFile("NOTES.TXT", "unchanged");
    run.start();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), 2);
    EXPECT_EQ(errors(run), "varko: standard input: password line refused: " + c.reason + "\n");
    EXPECT_EQ(run.readFile("NOTES.TXT"), "unchanged");
  }
}

TEST(TransformCommand, APasswordFileThatGivesNoLineIsAWrongCommandLine) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"-p", "empty", "NOTES.TXT"}, "varko: empty: no password line: it is empty\n"},
      {{"-p", "nowhere", "NOTES.TXT"}, "varko: nowhere: No such file or directory\n"},
      {{"-p", ".", "NOTES.TXT"}, "varko: .: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    PtyRun run(commandLine(c.arguments));
    run.writeFile("empty", "");
    run.writeFile("NOTES.TXT", "unchanged");
    run.start();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), 2);
    EXPECT_EQ(errors(run), c.message);
    EXPECT_EQ(run.readFile("NOTES.TXT"), "unchanged");
  }
}

// Typed on the terminal, twice, never shown; the terminal's settings are as they were after.
TEST(TransformCommand, ThePasswordIsAskedTwiceOnTheTerminalUnseen) {
  PtyRun run(commandLine({"NOTES.TXT"}));
  run.writeFile("NOTES.TXT", contentOf('n'));
  run.start();
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.contains("Password: "); }));
  EXPECT_FALSE(run.screen().contains("Password again: "));
  run.type("zqx w\xC3\xA4\r");
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.contains("Password again: "); }));
  run.type("zqx w\xC3\xA4\r");
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitCode(), 0) << errors(run);
  EXPECT_EQ(run.readFile("NOTES.TXT"), referenceTransform(contentOf('n'), "zqx w\x84"));
  EXPECT_EQ(run.received().find("zqx"), std::string::npos) << run.received();
  EXPECT_EQ(errors(run),
            "Password: \nPassword again: \nvarko: NOTES.TXT: 3000 bytes transformed\n");
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
}

// A password "from standard input" that is the terminal is typed there, once, unseen.
TEST(TransformCommand, APasswordFromAStandardInputThatIsTheTerminalIsAskedOnce) {
  PtyRun run(commandLine({"-p", "-", "NOTES.TXT"}));
  run.writeFile("NOTES.TXT", contentOf('n'));
  run.start();
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.contains("Password: "); }));
  run.type("secret\r");
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitCode(), 0) << errors(run);
  EXPECT_EQ(errors(run), "Password: \nvarko: NOTES.TXT: 3000 bytes transformed\n");
  EXPECT_EQ(run.readFile("NOTES.TXT"), referenceTransform(contentOf('n'), "secret"));
}

TEST(TransformCommand, TwoDifferentAnswersAtThePromptChangeNothing) {
  PtyRun run(commandLine({"NOTES.TXT"}));
  run.writeFile("NOTES.TXT", "unchanged");
  run.start();
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.contains("Password: "); }));
  run.type("secret\r");
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.contains("Password again: "); }));
  run.type("secrte\r");
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitCode(), 1);
  EXPECT_EQ(errors(run),
            "Password: \nPassword again: \nvarko: the two passwords differ; nothing was changed\n");
  EXPECT_EQ(run.readFile("NOTES.TXT"), "unchanged");
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
}

// Interrupted at the prompt, the run leaves the terminal echoing again.
TEST(TransformCommand, ASignalAtThePromptGivesTheTerminalBack) {
  PtyRun run(commandLine({"NOTES.TXT"}));
  run.writeFile("NOTES.TXT", "unchanged");
  run.start();
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.contains("Password: "); }));
  EXPECT_EQ(run.settingsNow().c_lflag & ECHO, 0u);
  run.type("half");
  run.sendSignal(SIGTERM);
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.terminatingSignal(), SIGTERM);
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
  EXPECT_EQ(run.readFile("NOTES.TXT"), "unchanged");
}

// Standard error a pipe that nobody reads any more: the lines are lost, the run is not.
TEST(TransformCommand, AStandardErrorNobodyReadsEndsNoRun) {
  struct Case {
    std::vector<std::string> files;
    int status;
  };
  for (const Case& c : {Case{{"A", "B", "C"}, 0}, Case{{"A", "missing", "C"}, 1}}) {
    SCOPED_TRACE(c.status);
    RunOptions options = commandLine({"-k", std::to_string(secretKey)});
    options.arguments.insert(options.arguments.end(), c.files.begin(), c.files.end());
    options.standardErrorToClosedPipe = true;
    PtyRun run(options);
    for (const char* name : {"A", "B", "C"}) run.writeFile(name, contentOf(name[0]));
    run.start();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), c.status) << run.terminatingSignal().value_or(0);
    for (const std::string& name : c.files) {
      if (name != "missing") {
        EXPECT_EQ(run.readFile(name), referenceTransform(contentOf(name[0]), "secret")) << name;
      }
    }
  }
}

// The least memory (ulimit -v) the program starts with at all, to 64 KiB.
rlim_t leastMemoryToStart() {
  rlim_t starts = rlim_t{64} << 20;
  rlim_t fails = rlim_t{1} << 20;
  while (starts - fails > (rlim_t{64} << 10)) {
    const rlim_t middle = (starts + fails) / 2;
    PtyRun run(
        {.standardOutputToFile = true, .arguments = {"--version"}, .addressSpaceLimit = middle});
    run.start();
    EXPECT_TRUE(run.waitForExit());
    (run.exitCode() == 0 ? starts : fails) = middle;
  }
  return starts;
}

// Just above what the program needs to start, a transform runs out of memory: it ends with a
// message and status 1, never an abort, and leaves no output behind; with a little more it is
// done.
TEST(TransformCommand, RunningOutOfMemoryEndsWithAMessageAndLeavesNothingHalfMade) {
  const std::string content = contentOf('m', 1 << 20);
  const rlim_t least = leastMemoryToStart();
  bool ranOut = false;
  for (rlim_t limit = least; limit < least + (rlim_t{4} << 20); limit += rlim_t{128} << 10) {
    SCOPED_TRACE(limit);
    RunOptions options = commandLine({"-k", std::to_string(secretKey), "-o", "OUT", "IN"});
    options.addressSpaceLimit = limit;
    PtyRun limited(options);
    limited.writeFile("IN", content);
    limited.start();
    ASSERT_TRUE(limited.waitForExit());
    ASSERT_TRUE(limited.exitCode().has_value())
        << "ended by signal " << limited.terminatingSignal().value_or(0);
    EXPECT_EQ(limited.readFile("IN"), content);
    if (limited.exitCode() == 0) {
      EXPECT_TRUE(limited.readFile("OUT") == referenceTransform(content, "secret"));
      continue;
    }
    ranOut = true;
    EXPECT_EQ(limited.exitCode(), 1);
    EXPECT_TRUE(std::regex_match(errors(limited),
                                 std::regex("varko: (IN -> OUT: Cannot allocate memory; nothing "
                                            "written to OUT|out of memory)\n")))
        << errors(limited);
    EXPECT_EQ(limited.fileNames(), std::vector<std::string>{"IN"});
  }
  EXPECT_TRUE(ranOut) << "no limit tried made the transform run out of memory";
}

// Ctrl-Z at the prompt hands the shell the terminal as it was and none of what was typed; fg
// draws the prompt again on a line of its own, and what was typed before the stop is kept.
TEST(TransformCommand, CtrlZAndFgAtThePromptKeepWhatWasTypedAndDrawThePromptAgain) {
  const std::string content = contentOf('z');
  PtyRun run({.standardOutputToFile = true, .arguments = {"NOTES.TXT"}, .jobControl = true});
  run.writeFile("NOTES.TXT", content);
  run.start();
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.contains("Password: "); }));
  run.type("sec");
  ASSERT_TRUE(run.waitUntilKeysAreRead());
  run.type("\x1a");
  ASSERT_TRUE(run.waitUntilStopped()) << run.screen().dump();
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
  EXPECT_EQ(run.unreadInput(), 0);
  run.writeAsTheShell(
      "\r\n[1]+  Stopped                 varko NOTES.TXT\r\nuser@host:~$ fg\r\n"
      "varko NOTES.TXT\r\n");
  run.sendSignal(SIGCONT);
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) {
    return s.row(s.cursorRow() - 1) == "varko NOTES.TXT" && s.row(s.cursorRow()) == "Password:";
  })) << run.screen().dump();
  // Drawn once, after what the shell wrote.
  EXPECT_EQ(run.received().substr(run.received().rfind('\n') + 1), "\r\x1b[KPassword: ");
  run.type("ret\r");
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.contains("Password again: "); }));
  run.type("secret\r");
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitCode(), 0) << errors(run);
  EXPECT_TRUE(run.readFile("NOTES.TXT") == referenceTransform(content, "secret"));
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
}

// Stops the process once the transform has written into the file `name`, whose first bytes were
// `content`'s.
void stopOnceTheFileChanges(PtyRun& run, const std::string& name, const std::string& content) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  const std::filesystem::path path = run.directory() / name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  char first[16] = {};
  while ((::pread(fd, first, sizeof first, 0) != sizeof first ||
          content.compare(0, sizeof first, first, sizeof first) == 0) &&
         !run.exited() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100us);
  }
  ::close(fd);
  run.sendSignal(SIGSTOP);
  ASSERT_TRUE(run.waitUntilStopped());
}

// Someone who still sees the prompt types the password again while a long transform runs: it is
// not shown, and it is thrown away at the end instead of going to the shell.
TEST(TransformCommand, APasswordTypedAgainDuringTheTransformNeverReachesTheShell) {
  const std::string content = largeContent();
  PtyRun run({.standardOutputToFile = true, .arguments = {"-q", "BIG"}, .jobControl = true});
  run.writeFile("BIG", content);
  run.start();
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.contains("Password: "); }));
  run.type("zqxj\r");
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.contains("Password again: "); }));
  run.type("zqxj\r");
  ASSERT_NO_FATAL_FAILURE(stopOnceTheFileChanges(run, "BIG", content));
  EXPECT_EQ(run.settingsNow().c_lflag & ECHO, 0u);
  run.type("zqxj\r");
  run.sendSignal(SIGCONT);
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_EQ(run.received().find("zqxj"), std::string::npos) << run.received();
  EXPECT_EQ(run.unreadInput(), 0);
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
  EXPECT_TRUE(run.readFile("BIG") == referenceTransform(content, "zqxj"));
}

// Whether any memory of the process `pid` that can be read holds a piece of `secret` (any six
// bytes of it in a row: a word left behind is enough to find); nothing when that memory cannot
// be read at all.
std::optional<bool> memoryHoldsPartOf(pid_t pid, std::string_view secret) {
  constexpr std::size_t piece = 6;
  const std::string proc = "/proc/" + std::to_string(pid);
  const int memory = ::open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (memory < 0) return std::nullopt;
  const auto holdsAPiece = [&](std::string_view bytes) {
    for (std::size_t i = 0; i + piece <= secret.size(); ++i) {
      if (bytes.find(secret.substr(i, piece)) != std::string_view::npos) return true;
    }
    return false;
  };
  std::ifstream maps(proc + "/maps");
  std::string chunk(std::size_t{1} << 20, '\0');
  bool found = false;
  for (std::string line; !found && std::getline(maps, line);) {
    std::istringstream fields(line);
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    char dash = 0;
    std::string permissions;
    fields >> std::hex >> start >> dash >> end >> permissions;
    if (permissions.empty() || permissions[0] != 'r') continue;
    // Overlapping, so that a piece across two chunks is found too.
    for (std::uint64_t at = start; !found && at < end; at += chunk.size() - piece) {
      const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), end - at));
      const ssize_t got = ::pread(memory, chunk.data(), size, static_cast<off_t>(at));
      if (got <= 0) break;
      found = holdsAPiece(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
  }
  ::close(memory);
  return found;
}

// While the file is transformed, the password is nowhere in the program's memory, wherever it
// was read from: it was wiped once its key number was known.
TEST(TransformCommand, ThePasswordIsWipedOnceItsKeyIsKnown) {
  constexpr std::string_view password = "qJzXwQvKrTpL";
  const std::string content = largeContent();
  struct Case {
    std::string source;
    RunOptions options;
  };
  const std::vector<Case> cases = {
      {"the prompt", commandLine({"-q", "BIG"})},
      {"a file", commandLine({"-q", "-p", "pw", "BIG"})},
      {"standard input", withInput({"-q", "-p", "-", "BIG"}, std::string(password) + "\n")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    PtyRun run(c.options);
    run.writeFile("BIG", content);
    run.writeFile("pw", std::string(password) + "\nsecond line\n");
    run.start();
    if (c.source == "the prompt") {
      for (const char* prompt : {"Password: ", "Password again: "}) {
        ASSERT_TRUE(run.waitUntil([prompt](const VtScreen& s) { return s.contains(prompt); }));
        run.type(std::string(password) + "\r");
      }
    }
    ASSERT_NO_FATAL_FAILURE(stopOnceTheFileChanges(run, "BIG", content));
    const std::optional<bool> held = memoryHoldsPartOf(run.pid(), password);
    if (!held) GTEST_SKIP() << "the program's memory cannot be read: it needs root";
    EXPECT_FALSE(*held);
    run.sendSignal(SIGCONT);
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), 0) << errors(run);
  }
}

// Names that would drive the terminal, break a line, end a quote, pass for an option, or are no
// text: each line names them quoted, with nothing of them raw on the terminal.
const std::vector<std::pair<std::string, std::string>> awkwardNames = {
    {"\x1b]0;PWNED\x07x", "$'\\033'']0;PWNED'$'\\a''x'"},
    {"new\nline", "'new'$'\\n''line'"},
    {"it's", "'it'\\''s'"},
    {"-dash", "-dash"},
    {"Gr\xc3\xbc\xc3\x9f"
     "e",
     "Gr\xc3\xbc\xc3\x9f"
     "e"},
    {"caf\xe9", "'caf'$'\\351'"},
};

TEST(TransformCommand, NamesAreQuotedAndNothingOfThemReachesTheTerminalRaw) {
  RunOptions options = commandLine({"-k", std::to_string(secretKey), "--"});
  for (const auto& [name, quoted] : awkwardNames) options.arguments.push_back(name);
  options.arguments.push_back("missing\x1b[2J");
  PtyRun run(options);
  for (const auto& [name, quoted] : awkwardNames) run.writeFile(name, "x");
  run.start();
  ASSERT_TRUE(run.waitForExit());
  EXPECT_EQ(run.exitCode(), 1);
  std::string expected;
  for (const auto& [name, quoted] : awkwardNames) {
    expected += "varko: " + quoted + ": 1 byte transformed\n";
  }
  expected += "varko: 'missing'$'\\033''[2J': No such file or directory\n";
  EXPECT_EQ(errors(run), expected);
  EXPECT_EQ(run.received().find_first_of("\x1b\x07"), std::string::npos);
}

// The command that finishes a stopped file, pasted into a shell as it stands, finishes it,
// whatever its name.
TEST(TransformCommand, TheFinishingCommandOfAnAwkwardNameWorksInAShell) {
  std::string name = "-";
  for (const auto& [awkward, quoted] : awkwardNames) name += awkward + " ";
  const std::string content = largeContent();
  PtyRun stopped(commandLine({"-q", "-k", std::to_string(secretKey), "--", name}));
  stopped.writeFile(name, content);
  stopped.start();
  ASSERT_NO_FATAL_FAILURE(stopOnceTheFileChanges(stopped, name, content));
  stopped.sendSignal(SIGTERM);
  stopped.sendSignal(SIGINT);
  stopped.sendSignal(SIGCONT);
  ASSERT_TRUE(stopped.waitForExit());
  const std::string said = errors(stopped);
  EXPECT_EQ(said.find_first_of("\x1b\x07"), std::string::npos) << said;
  const std::string marker = "; finish it with: ";
  const std::size_t start = said.find(marker);
  ASSERT_NE(start, std::string::npos) << said;
  const std::string command =
      said.substr(start + marker.size(), said.find('\n', start) - start - marker.size());
  ASSERT_TRUE(command.starts_with("varko -k 646 --from ")) << command;

  stopped.writeFile("finish.sh", "varko() { '" + std::string(programUnderTest()) + "' \"$@\"; }\n" +
                                     command + "\n");
  const std::string shell =
      "cd '" + stopped.directory().string() + "' && bash finish.sh 2>/dev/null";
  EXPECT_EQ(std::system(shell.c_str()), 0) << command;
  EXPECT_TRUE(stopped.readFile(name) == referenceTransform(content, "secret"));
}

}  // namespace
}  // namespace varko::e2e
