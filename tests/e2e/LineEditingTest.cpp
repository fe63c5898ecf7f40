/*
 * Sends the escape sequences of editing keys to the file-name prompt and follows their effect on
 * text, cursor and bell, then finishes the run with a password outside ASCII. Each edit builds on
 * the one before, so the order matters, and each visible effect is awaited before the next key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/QuickProgram.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/DialogueScreens.h"
#include "support/pty/PtyRun.h"
#include "support/pty/ScreenExpectations.h"

namespace varko::e2e {
namespace {

using test::referenceTransform;

// The name typed after the prompt reads `text` and nothing follows it on the row.
auto nameReads(std::string text) {
  // The text is captured by value because the condition outlives this call. Its byte length serves
  // as its width, which holds for ASCII names only.
  return [text](const VtScreen& s) {
    return s.text(2, 14, static_cast<int>(text.size())) == text &&
           blankFrom(s, 2, 14 + static_cast<int>(text.size()));
  };
}

auto cursorStandsAt(int row, int column) {
  return [row, column](const VtScreen& s) {
    return s.cursorRow() == row && s.cursorColumn() == column;
  };
}

TEST(LineEditing, TerminalKeysEditTheNameAndThePassword) {
  PtyRun run({.program = quickProgram});
  const std::string content = sampleContent();
  run.writeFile("NOTES.TXT", content);
  run.start();
  ASSERT_TRUE(run.waitUntil(fileNameScreenShown)) << run.screen().dump();

  // Row 2 has room for 67 characters from column 14 to 80; the other three wrap to row 3.
  run.type(std::string(70, 'a'));
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.row(3) == "aaa"; }))
      << run.screen().dump();
  EXPECT_TRUE(shows(run.screen(), 2, 14, std::string(67, 'a'), lightBlue));
  EXPECT_TRUE(cursorAt(run.screen(), 3, 4));
  run.typeEscape();
  ASSERT_TRUE(run.waitUntil(nameReads(""))) << run.screen().dump();
  EXPECT_TRUE(blankFrom(run.screen(), 3, 1));
  EXPECT_TRUE(cursorAt(run.screen(), 2, 14));

  // Lacks its first letter and has one t too many; the keys below repair both.
  run.type("otes.ttxt");
  ASSERT_TRUE(run.waitUntil(nameReads("otes.ttxt"))) << run.screen().dump();
  const int bellsBefore = run.screen().bells();
  // Alt+A, Up and F1 must leave the name alone and ring the bell twice in all.
  run.type(
      "\x1b"
      "a");
  run.type("\x1b[A");
  run.type("\x1bOP");
  ASSERT_TRUE(run.waitUntil([&](const VtScreen& s) { return s.bells() >= bellsBefore + 2; }, 5s))
      << "bells: " << run.screen().bells() - bellsBefore;
  // Waiting for at least two bells would miss a later third one, so the exact count is taken after
  // all keys are read.
  ASSERT_TRUE(run.waitUntilKeysAreRead());
  EXPECT_EQ(run.screen().bells(), bellsBefore + 2);
  EXPECT_TRUE(nameReads("otes.ttxt")(run.screen())) << run.screen().dump();
  EXPECT_TRUE(cursorAt(run.screen(), 2, 23));
  EXPECT_EQ(run.screen().cursorShape(), CursorShape::Underline);

  run.type("\x1b[H");
  ASSERT_TRUE(run.waitUntil(cursorStandsAt(2, 14), 5s)) << run.screen().dump();
  // Insert switches to inserting, shown by the block cursor, so the "n" pushes the rest along
  // instead of replacing the "o".
  run.type("\x1b[2~");
  ASSERT_TRUE(
      run.waitUntil([](const VtScreen& s) { return s.cursorShape() == CursorShape::Block; }, 5s));
  run.type("n");
  ASSERT_TRUE(run.waitUntil(nameReads("notes.ttxt"), 5s)) << run.screen().dump();
  EXPECT_TRUE(cursorAt(run.screen(), 2, 15));

  run.type("\x1b[F");
  ASSERT_TRUE(run.waitUntil(cursorStandsAt(2, 24), 5s)) << run.screen().dump();
  // End has also switched back to overwriting.
  EXPECT_EQ(run.screen().cursorShape(), CursorShape::Underline);
  // Ctrl+Left goes from column 24 to the start of the word after the dot, column 20, where Delete
  // removes the extra t.
  run.type("\x1b[1;5D");
  ASSERT_TRUE(run.waitUntil(cursorStandsAt(2, 20), 5s)) << run.screen().dump();
  run.type("\x1b[3~");
  ASSERT_TRUE(run.waitUntil(nameReads("notes.txt"), 5s)) << run.screen().dump();
  EXPECT_TRUE(cursorAt(run.screen(), 2, 20));
  // Overwrites the t. The name now has mixed case and must still find NOTES.TXT.
  run.type("T");
  ASSERT_TRUE(run.waitUntil(nameReads("notes.Txt"), 5s)) << run.screen().dump();
  EXPECT_TRUE(cursorAt(run.screen(), 2, 21));
  EXPECT_TRUE(shows(run.screen(), 2, 14, "notes.Txt", lightBlue));
  run.type("\r");

  ASSERT_TRUE(answerEncryptingWithAPassword(run));
  ASSERT_TRUE(run.waitUntil([](const VtScreen& s) { return s.text(2, 1, 21) == passwordPrompt; }))
      << run.screen().dump();
  run.type("äß\r");

  ASSERT_TRUE(run.waitForExit()) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_TRUE(closingScreenShown(run.screen())) << run.screen().dump();
  // The password arrives as UTF-8 but counts as its code page 437 bytes: ä is 0x84 and ß is 0xE1.
  EXPECT_EQ(run.readFile("NOTES.TXT"), referenceTransform(content, "\x84\xE1"));
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{"NOTES.TXT"});
}

}  // namespace
}  // namespace varko::e2e
