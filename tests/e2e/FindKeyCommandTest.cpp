/*
 * Runs the key search on files made with the reference transform and checks its answers, errors
 * and exit status. The first test walks a table of cases, each with its own run and directory, and
 * also checks that the search leaves its input unchanged. The second gives the search and the
 * transform the same unusable names and expects the same refusals from both. Standard output goes
 * to a file, so what the terminal receives is the error text alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/PtyRun.h"

namespace varko::e2e {
namespace {

using test::referenceTransform;

// An empty line is kept as an empty string, while a newline at the very end adds no further entry,
// so the count can be compared with the table.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string letter =
    "Dear Anna,\r\nthe meeting at the old mill is moved to Thursday at noon. Bring the second "
    "key and the map of the north field; we will walk from there to the river.\r\nYours, Tom\r\n";

// Repeats the letter until it is long enough and cuts it to exactly `size` bytes, possibly in mid
// word.
std::string textOf(std::size_t size) {
  std::string text;
  while (text.size() < size) text += letter;
  return text.substr(0, size);
}

// "secret" has the key number 646, which six plain letters and digits give too.
constexpr std::string_view secretPassword = "password \"zzzzn0\"";

struct Case {
  std::string what;
  // The order here is also the order of the names on the command line, and so of the answers.
  std::vector<std::pair<std::string, std::string>> files;  // name, content
  std::vector<std::string> options;
  int status;
  // Compared in full, unlike the output lines, of which only the start is fixed.
  std::string errors;
  // The start of each line of standard output, in order.
  std::vector<std::string> lines;
};

TEST(FindKeyCommand, AnswersFileByFileThenGroupsByKey) {
  // The character codes of "secret" add up to 115 + 101 + 99 + 114 + 101 + 116 = 646, the key
  // number expected below. "terces" has the same letters and so the same sum, which is why its
  // file lands in the same group.
  const std::string encrypted = referenceTransform(textOf(4000), "secret");
  std::string noise;
  // Computed rather than random, so each run searches the same bytes: 0 for i = 0, then 239 for i
  // = 1.
  for (int i = 0; i < 4000; ++i) noise += static_cast<char>((i * 7919 + i / 13) & 0xFF);
  // Where a key is found, the answers are followed by an empty line and a line for the key; the
  // script format has neither. A plain file still leaves status 0, but an unreadable one gives 1
  // even when the other file was answered.
  const std::vector<Case> cases = {
      {"one encrypted text",
       {{"A.TXT", encrypted}},
       {},
       0,
       "",
       {"A.TXT: key 646  score ", "", "key 646, 1 file: varko -k 646 A.TXT"}},
      {"two files of one key",
       {{"A.TXT", encrypted.substr(0, 300)}, {"B.TXT", referenceTransform(textOf(300), "terces")}},
       {},
       0,
       "",
       {"A.TXT: key 646  score ", "B.TXT: key 646  score ", "",
        "key 646, 2 files: varko -k 646 A.TXT B.TXT"}},
      {"a plain file has its answer too",
       {{"PLAIN.TXT", textOf(500)}, {"A.TXT", encrypted}},
       {},
       0,
       "",
       {"PLAIN.TXT: not encrypted", "A.TXT: key 646  score ", "",
        "key 646, 1 file: varko -k 646 A.TXT"}},
      {"an unreadable file fails the run",
       {{"A.TXT", encrypted}, {"nowhere", ""}},
       {},
       1,
       "varko: nowhere: No such file or directory\n",
       {"A.TXT: key 646  score ", "", "key 646, 1 file: varko -k 646 A.TXT"}},
      {"bytes that are no text", {{"NOISE.BIN", noise}}, {}, 1, "", {"NOISE.BIN: no key found"}},
      {"the candidates and their decoded starts",
       {{"A.TXT", encrypted}},
       {"--verbose"},
       0,
       "",
       {"A.TXT: key 646  score ", "  646  score ", "  ", "  ", "  ", "  ", "",
        "key 646, 1 file: varko -k 646 A.TXT"}},
      {"for scripts",
       {{"A.TXT", encrypted}, {"PLAIN.TXT", textOf(500)}},
       {"--porcelain"},
       0,
       "",
       {"A.TXT\tkey\t646\t", "PLAIN.TXT\tnot-encrypted\t\t\t"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options{.standardOutputToFile = true, .arguments = {"--find-key"}};
    for (const std::string& option : c.options) options.arguments.push_back(option);
    for (const auto& [name, content] : c.files) options.arguments.push_back(name);
    PtyRun run(options);
    for (const auto& [name, content] : c.files) {
      // "nowhere" is passed as an argument but never created, which brings about the missing-file
      // error.
      if (name != "nowhere") run.writeFile(name, content);
    }
    run.start();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), c.status);
    // The terminal turns each newline into a carriage return and a newline, hence the stripping.
    EXPECT_EQ(withoutCarriageReturns(run.received()), c.errors);
    const std::vector<std::string> lines = linesOf(run.standardOutput());
    // Must stop the test on a mismatch, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(lines.size(), c.lines.size()) << run.standardOutput();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(lines[i].starts_with(c.lines[i])) << lines[i];
      // Any line starts with an empty string, so a line meant to be empty needs this check of its
      // own.
      if (c.lines[i].empty()) {
        EXPECT_EQ(lines[i], "");
      }
      // The script format separates its fields with tabs and so is passed over here.
      if (c.lines[i].starts_with("A.TXT: key 646")) {
        EXPECT_NE(lines[i].find(secretPassword), std::string::npos) << lines[i];
      }
    }
    if (c.options == std::vector<std::string>{"--verbose"}) {
      // The decoded start of the file, its line ends made visible.
      EXPECT_NE(lines[1].find("text \"Dear Anna,\u240D\u240Athe meeting"), std::string::npos)
          << lines[1];
    }
    for (const auto& [name, content] : c.files) {
      if (name != "nowhere") {
        EXPECT_EQ(run.readFile(name), content);
      }
    }
  }
}

// What the transform refuses the search refuses with the same words, a FIFO that no one writes to
// among them: it never holds the search up.
TEST(FindKeyCommand, RefusesWhatTheTransformRefusesAndNeverWaitsOnAFifo) {
  const std::string encrypted = referenceTransform(textOf(4000), "secret");
  const std::vector<std::string> refused = {"PIPE", "DEVICE", "FOLDER"};
  const std::string told =
      "varko: PIPE: Not a regular file\n"
      "varko: DEVICE: Not a regular file\n"
      "varko: FOLDER: Is a directory\n";
  for (const std::string_view command : {"--find-key", "-k"}) {
    SCOPED_TRACE(command);
    RunOptions options{.standardOutputToFile = true, .arguments = {std::string(command)}};
    if (command == "-k") options.arguments.push_back("646");
    // The refused names come first, so the run has to get past all three to reach the usable file.
    options.arguments.insert(options.arguments.end(), refused.begin(), refused.end());
    options.arguments.push_back("A.TXT");
    PtyRun run(options);
    run.writeFile("A.TXT", encrypted);
    // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
    // The time limit on the exit below turns such a hang into a failure.
    ASSERT_EQ(::mkfifo((run.directory() / "PIPE").c_str(), 0600), 0);
    // The link leads to a character device, so the type that counts is that of its target.
    std::filesystem::create_directory_symlink("/dev/null", run.directory() / "DEVICE");
    std::filesystem::create_directory(run.directory() / "FOLDER");
    run.start();
    ASSERT_TRUE(run.waitForExit(10s));
    EXPECT_EQ(run.exitCode(), 1);
    const std::string errors = withoutCarriageReturns(run.received());
    // Only the beginning is fixed, which leaves room for what either command may say about A.TXT.
    EXPECT_TRUE(errors.starts_with(told)) << errors;
  }
}

}  // namespace
}  // namespace varko::e2e
