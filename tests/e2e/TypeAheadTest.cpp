#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/DialogueScreens.h"
#include "support/pty/PtyRun.h"
#include "support/pty/ScreenExpectations.h"

namespace varko::e2e {
namespace {

std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

// The text stands from (row, column) in the terminal's own colours, bold or not.
::testing::AssertionResult showsWithoutColour(const VtScreen& screen, int row, int column,
                                              std::string_view text, bool bold) {
  const auto length = static_cast<int>(characterCount(text));
  if (screen.text(row, column, length) != text) {
    return ::testing::AssertionFailure()
           << "expected \"" << text << "\" at " << row << "," << column << "\n"
           << screen.dump();
  }
  for (int c = column; c < column + length; ++c) {
    const Cell cell = screen.cell(row, c);
    if (cell.foreground != VtScreen::defaultForeground ||
        cell.background != VtScreen::defaultBackground || cell.bold != bold || cell.reverse) {
      return ::testing::AssertionFailure()
             << "cell " << row << "," << c << " of \"" << text << "\" is "
             << describe(cell.foreground) << " on " << describe(cell.background)
             << (cell.bold ? " bold" : "") << (cell.reverse ? " reversed" : "");
    }
  }
  return ::testing::AssertionSuccess();
}

// The parameters of every SGR sequence the terminal received.
std::set<int> renditionParameters(std::string_view bytes) {
  std::set<int> parameters;
  for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string_view::npos || bytes[end] != 'm') continue;
    int value = 0;
    for (std::size_t i = at + 2; i <= end; ++i) {
      if (bytes[i] == ';' || bytes[i] == 'm') {
        parameters.insert(value);
        value = 0;
      } else {
        value = value * 10 + (bytes[i] - '0');
      }
    }
  }
  return parameters;
}

// What the title plays, typed ahead: a name, a lone Esc, and a second later the real name. The
// Esc was read when it came, so it erases the line instead of making Alt with the next letter.
// NO_COLOR: every screen drawn without colour, in bold and dim; the idle program sleeps.
TEST(TypeAhead, AnEscTypedDuringTheTitleIsEscAndNoColourIsHonoured) {
  PtyRun run({.environment = {"NO_COLOR=1"}});
  const std::string content = sampleContent();
  run.writeFile("NOTES.TXT", content);
  run.start();

  ASSERT_TRUE(run.waitUntil(titleStarted)) << run.screen().dump();
  EXPECT_TRUE(showsWithoutColour(run.screen(), 12, 24, "V", true));
  run.type("xyz");
  run.type("\x1b");
  const long wakeUpsBefore = run.wakeUps();
  ASSERT_TRUE(run.keepsRunningFor(1s));
  // The title wakes for its half-second steps, and for the keys; nothing polls.
  EXPECT_LE(run.wakeUps() - wakeUpsBefore, 6);
  run.type("notes\r");

  ASSERT_TRUE(run.waitUntil(versionLineShown)) << run.screen().dump();
  EXPECT_TRUE(showsWithoutColour(run.screen(), 12, 24, titleText, true));
  EXPECT_TRUE(showsWithoutColour(run.screen(), 12, 42, "...", true));
  EXPECT_TRUE(showsWithoutColour(run.screen(), 13, 20, versionText, true));
  EXPECT_TRUE(showsWithoutColour(run.screen(), 11, 1, std::string(80, ' '), false));

  ASSERT_TRUE(run.waitUntil(modeScreenShown, 10s)) << run.screen().dump();
  EXPECT_EQ(run.screen().bells(), 0) << "a key typed ahead was refused";
  EXPECT_TRUE(showsWithoutColour(run.screen(), 1, 1, "E", true));
  EXPECT_TRUE(showsWithoutColour(run.screen(), 1, 2, "ncrypting or ", false));
  const long wakeUpsAtThePrompt = run.wakeUps();
  ASSERT_TRUE(run.keepsRunningFor(1s));
  EXPECT_LE(run.wakeUps() - wakeUpsAtThePrompt, 1) << "the prompt does not sleep";
  run.type("e");

  ASSERT_TRUE(run.waitUntil(methodScreenShown)) << run.screen().dump();
  EXPECT_TRUE(showsWithoutColour(run.screen(), 1, 1, "  P", true));
  EXPECT_TRUE(showsWithoutColour(run.screen(), 1, 4, "assword or", false));  // dim
  run.type("p");
  ASSERT_TRUE(run.waitUntil(passwordScreenShown)) << run.screen().dump();
  EXPECT_TRUE(showsWithoutColour(run.screen(), 2, 1, passwordPrompt, true));
  run.type("secret\r");

  ASSERT_TRUE(run.waitForExit()) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 0);
  ASSERT_TRUE(closingScreenShown(run.screen())) << run.screen().dump();
  EXPECT_TRUE(showsWithoutColour(run.screen(), 1, 1, closingLine1, true));
  EXPECT_TRUE(showsWithoutColour(run.screen(), 2, 1, closingLine2, true));
  EXPECT_EQ(run.readFile("NOTES.TXT"), test::referenceTransform(content, "secret"));
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{"NOTES.TXT"});

  // Reset, bold and dim (the dark grey): no colour of any kind.
  EXPECT_EQ(renditionParameters(run.received()), (std::set<int>{0, 1, 2}));
}

}  // namespace
}  // namespace varko::e2e
