#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/QuickProgram.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/DialogueScreens.h"
#include "support/pty/PtyRun.h"

namespace varko::e2e {
namespace {

using test::referenceTransform;

const std::string letter =
    "Dear Anna,\r\nthe meeting at the old mill is moved to Thursday at noon. Bring the second "
    "key and the map of the north field; we will walk from there to the river.\r\nYours, Tom\r\n";

std::string letters(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += letter;
  return text;
}

// A password of the key number, as the reference takes it: its codes sum to it.
std::string codesSummingTo(int keyNumber) {
  std::string password(static_cast<std::size_t>(keyNumber / 255), '\xFF');
  if (keyNumber % 255 != 0) password += static_cast<char>(keyNumber % 255);
  return password;
}

// The password that `varko --find-key` prints on the line of the key number, as it prints it;
// the line may name the file first.
std::optional<std::string> printedPassword(const std::string& output, int keyNumber) {
  std::istringstream lines(output);
  const std::string key = std::to_string(keyNumber) + "  score ";
  const std::string field = "password \"";
  for (std::string line; std::getline(lines, line);) {
    const std::size_t keyAt = line.find(key);
    const std::size_t at = line.find(field);
    if (keyAt == std::string::npos || (keyAt > 0 && line[keyAt - 1] != ' ') ||
        at == std::string::npos) {
      continue;
    }
    const std::size_t from = at + field.size();
    return line.substr(from, line.find('"', from) - from);
  }
  return std::nullopt;
}

// The printed password of each key, typed at the dialogue's password prompt on a terminal,
// gives that key. Among them keys whose shortest password would hold alpha, the triple bar or
// the small two, which the prompt ignores, and ones that need codes beyond ASCII.
TEST(PrintedPassword, TypedAtTheDialoguesPromptItGivesTheKeyItWasPrintedFor) {
  const int keyNumbers[] = {
      0,    // the empty line
      777,  // seven letters, not two squares, infinity and "!"
      224,
      240,
      253,              // alone: alpha, the triple bar, the small two
      254 + 224,        // a square and alpha
      254 + 253,        // a square and the small two
      3000,             // past sixteen letters: squares and box drawing
      254 * 100 + 253,  // a hundred squares and the small two
      254 * 255,        // the longest line there is
  };
  const std::string plain = letters(20);
  for (const int keyNumber : keyNumbers) {
    SCOPED_TRACE(keyNumber);
    PtyRun finder({.standardOutputToFile = true, .arguments = {"--find-key", "F.TXT"}});
    finder.writeFile("F.TXT", referenceTransform(plain, codesSummingTo(keyNumber)));
    finder.start();
    ASSERT_TRUE(finder.waitForExit());
    EXPECT_EQ(finder.exitCode(), 0);
    const std::optional<std::string> password = printedPassword(finder.standardOutput(), keyNumber);
    ASSERT_TRUE(password) << finder.standardOutput();

    PtyRun run({.program = quickProgram});
    run.writeFile("NOTES.TXT", plain);
    run.start();
    ASSERT_TRUE(answerUpToThePassword(run, "notes"));
    ASSERT_TRUE(run.waitUntil(passwordScreenShown)) << run.screen().dump();
    run.type(*password + "\r");
    ASSERT_TRUE(run.waitUntil(closingScreenShown)) << run.screen().dump();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(run.readFile("NOTES.TXT") == referenceTransform(plain, codesSummingTo(keyNumber)))
        << "typed \"" << *password << "\"";
  }
}

}  // namespace
}  // namespace varko::e2e
