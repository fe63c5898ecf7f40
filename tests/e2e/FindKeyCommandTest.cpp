#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/PtyRun.h"

namespace varko::e2e {
namespace {

using test::referenceTransform;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string letter =
    "Dear Anna,\r\nthe meeting at the old mill is moved to Thursday at noon. Bring the second "
    "key and the map of the north field; we will walk from there to the river.\r\nYours, Tom\r\n";

std::string textOf(std::size_t size) {
  std::string text;
  while (text.size() < size) text += letter;
  return text.substr(0, size);
}

// "secret" has the key number 646, which six plain letters and digits give too.
constexpr std::string_view secretLine = "646  score ";
constexpr std::string_view secretPassword = "password \"zzzzn0\"";

struct Case {
  std::string what;
  std::vector<std::pair<std::string, std::string>> files;  // name, content
  int status;
  std::string errors;
  bool found;
};

TEST(FindKeyCommand, ListsTheLikelyKeysOrSaysThatNoneStandsOut) {
  const std::string encrypted = referenceTransform(textOf(4000), "secret");
  std::string noise;
  for (int i = 0; i < 4000; ++i) noise += static_cast<char>((i * 7919 + i / 13) & 0xFF);
  const std::vector<Case> cases = {
      {"one encrypted text", {{"A.TXT", encrypted}}, 0, "", true},
      {"two files of one key",
       {{"A.TXT", encrypted.substr(0, 300)}, {"B.TXT", referenceTransform(textOf(300), "terces")}},
       0,
       "",
       true},
      {"a plain file is left out",
       {{"PLAIN.TXT", textOf(500)}, {"A.TXT", encrypted}},
       0,
       "varko: PLAIN.TXT: reads as text as it stands: not encrypted, left out\n",
       true},
      {"an unreadable file fails the run",
       {{"A.TXT", encrypted}, {"nowhere", ""}},
       1,
       "varko: nowhere: No such file or directory\n",
       true},
      {"bytes that are no text", {{"NOISE.BIN", noise}}, 1, "varko: no key stands out\n", false},
      {"nothing encrypted",
       {{"PLAIN.TXT", textOf(500)}},
       1,
       "varko: PLAIN.TXT: reads as text as it stands: not encrypted, left out\n"
       "varko: no file looks encrypted\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunOptions options{.standardOutputToFile = true, .arguments = {"--find-key"}};
    for (const auto& [name, content] : c.files) options.arguments.push_back(name);
    PtyRun run(options);
    for (const auto& [name, content] : c.files) {
      if (name != "nowhere") run.writeFile(name, content);
    }
    run.start();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), c.status);
    EXPECT_EQ(withoutCarriageReturns(run.received()), c.errors);
    const std::vector<std::string> lines = linesOf(run.standardOutput());
    EXPECT_LE(lines.size(), 5u);
    if (c.found) {
      ASSERT_FALSE(lines.empty());
      EXPECT_TRUE(lines[0].starts_with(secretLine)) << lines[0];
      EXPECT_NE(lines[0].find(secretPassword), std::string::npos) << lines[0];
      // The decoded start of the first file searched, its line ends made visible.
      EXPECT_NE(lines[0].find("text \"Dear Anna,\u240D\u240Athe meeting"), std::string::npos)
          << lines[0];
    }
    for (const auto& [name, content] : c.files) {
      if (name != "nowhere") {
        EXPECT_EQ(run.readFile(name), content);
      }
    }
  }
}

}  // namespace
}  // namespace varko::e2e
