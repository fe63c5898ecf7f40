/*
 * Plays the title on an in-memory console with a fake clock and checks its timing, its final
 * picture and its layout on small screens. In the fixture, a hook on the clock's waits copies rows
 * 12 and 13 of the latest frame, so each snapshot is the picture on view during one wait. The
 * small-screen test builds its own console for each size and looks only at the last frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/Console.h"
#include "dialogue/Title.h"
#include "support/fakes/FakeClock.h"
#include "support/fakes/ScriptedKeys.h"
#include "support/fakes/StringOutput.h"
#include "support/fakes/VirtualDisplay.h"

namespace varko {
namespace {

using test::FakeClock;
using test::ScriptedKeys;
using test::StringOutput;
using test::VirtualDisplay;

constexpr std::uint8_t lightBlue = 9, lightCyan = 11, lightGrey = 7;

struct Snapshot {
  double at;
  double length;
  std::string row12;
  std::string row13;
};

class TitleTest : public ::testing::Test {
 protected:
  TitleTest() : console(display, keys, output, Redirection{}) {
    clock.onWait([this](double at, double length) {
      // Times are kept relative to the start, so the expectations do not depend on where the fake
      // clock begins.
      const auto& frame = display.lastFrame();
      snapshots.push_back({at - start, length, frame.rowText(12), frame.rowText(13)});
    });
  }

  // Order matters: members are initialised as declared, so display, keys and output must precede
  // the console built on them, and clock must precede start, which reads it.
  VirtualDisplay display;
  ScriptedKeys keys;
  StringOutput output;
  Console console;
  FakeClock clock;
  double start = clock.now();
  std::vector<Snapshot> snapshots;
};

TEST_F(TitleTest, TitleGrowsOneCharacterEveryHalfSecond) {
  playTitle(console, clock);
  const std::string title = "VArKO '94 Presents";
  // One wait for each of 18 characters and 3 dots, then the pause before the version line and the
  // one after it. Fatal, since the indexes below rely on the count.
  ASSERT_EQ(snapshots.size(), 18u + 3u + 1u + 1u);
  for (std::size_t k = 1; k <= title.size(); ++k) {
    const Snapshot& shot = snapshots[k - 1];
    EXPECT_DOUBLE_EQ(shot.at, 0.5 * static_cast<double>(k - 1));
    EXPECT_DOUBLE_EQ(shot.length, 0.5);
    std::string shown = std::string(23, ' ') + title.substr(0, k);
    // After 6 characters the title ends in a blank, so the row reads the same as after 5.
    shown.erase(shown.find_last_not_of(' ') + 1);  // rows are read without trailing blanks
    EXPECT_EQ(shot.row12, shown);
    EXPECT_EQ(shot.row13, "");
  }
  for (int dot = 1; dot <= 3; ++dot) {
    EXPECT_EQ(snapshots[17 + dot].row12, std::string(23, ' ') + title + std::string(dot, '.'));
  }
  EXPECT_DOUBLE_EQ(snapshots[21].length, 1.0);
  const Snapshot& version = snapshots[22];
  // 18 characters and 3 dots at half a second each make 10.5 seconds, and the one-second pause
  // brings it to 11.5.
  EXPECT_DOUBLE_EQ(version.at, 11.5);
  EXPECT_DOUBLE_EQ(version.length, 2.0);
  EXPECT_EQ(version.row13, std::string(19, ' ') +
                               "Varko Encryption Program \xE1"
                               "1.0");
  EXPECT_DOUBLE_EQ(clock.now() - start, 13.5);
}

TEST_F(TitleTest, LeavesTheFinalPictureColoursAndCursor) {
  playTitle(console, clock);
  const TextScreen& screen = console.screen();
  for (int column = 24; column <= 41; ++column) {
    EXPECT_EQ(screen.cell(12, column).attribute, lightBlue) << column;
  }
  for (int column = 42; column <= 44; ++column) {
    EXPECT_EQ(screen.cell(12, column).character, '.');
    EXPECT_EQ(screen.cell(12, column).attribute, lightCyan);
  }
  for (int column = 20; column <= 48; ++column) {
    EXPECT_EQ(screen.cell(13, column).attribute, lightCyan) << column;
  }
  // The line starts in column 20 and 25 characters come before this one.
  EXPECT_EQ(screen.cell(13, 45).character, 0xE1);
  EXPECT_EQ(screen.cell(1, 1).attribute, lightGrey);
  EXPECT_EQ(screen.cell(25, 80).attribute, lightGrey);
  // This colour stays in force for whatever clears or writes the screen next.
  EXPECT_EQ(screen.attribute(), lightCyan);
  EXPECT_EQ(screen.cursorRow(), 14);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TitleTest, KeysTypedMeanwhileAreLeftWaiting) {
  keys.type("notes");
  playTitle(console, clock);
  // The title neither reads nor discards keys, so a name typed during it still reaches the
  // program.
  EXPECT_EQ(keys.remaining(), 5u);
}

// On a screen narrower than the PC's, a text that does not fit in the rest of its row starts
// at the beginning of the next, and a line that ends below the text area scrolls it: where the
// final picture stands at the widths and heights the documents name.
TEST(TitleOnASmallScreen, TextsThatDoNotFitMoveToTheNextRow) {
  const std::string title = std::string(23, ' ') + "VArKO '94 Presents";
  const std::string version =
      "Varko Encryption Program \xE1"
      "1.0";
  struct Case {
    ScreenSize size;
    std::vector<std::string> rows10To14;
  };
  // The version line needs 19 + 29 = 48 columns and moves down at 47. The title needs 41: at 43
  // two dots still fit, at 41 none. At 40 the 17-character prefix stays on row 12 and the full
  // title starts again on row 13. With 13 rows, the title ends one or two rows higher.
  const std::vector<Case> cases = {
      {{48, 25}, {"", "", title + "...", std::string(19, ' ') + version, ""}},
      {{47, 25}, {"", "", title + "...", "", version}},
      {{43, 25}, {"", "", title + "..", ".", version}},
      {{41, 25}, {"", "", title, "...", version}},
      {{40, 25}, {"", "", title.substr(0, 40), "VArKO '94 Presents...", version}},
      {{80, 13}, {"", title + "...", "", std::string(19, ' ') + version, ""}},
      {{47, 13}, {title + "...", version, "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows));
    VirtualDisplay display(c.size);
    ScriptedKeys keys;
    StringOutput output;
    Console console(display, keys, output, Redirection{});
    FakeClock clock;
    playTitle(console, clock);
    for (int row = 10; row <= 14; ++row) {
      // A 13-row screen has no row 14 to read, so it counts as empty.
      const std::string shown = row <= c.size.rows ? display.lastFrame().rowText(row) : "";
      EXPECT_EQ(shown, c.rows10To14[static_cast<std::size_t>(row - 10)]) << "row " << row;
    }
  }
}

}  // namespace
}  // namespace varko
