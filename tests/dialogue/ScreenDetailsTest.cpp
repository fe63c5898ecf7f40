// Where each question waits, and the colours each screen is cleared in.
#include <gtest/gtest.h>

#include <string_view>

#include "support/fixtures/RunFixture.h"

namespace varko {
namespace {

using test::RecordedFrame;
using test::WholeRun;

constexpr std::uint8_t lightGrey = 7, lightBlue = 9, lightCyan = 11, white = 15;

// The first frame whose row `row` reads `text`.
const RecordedFrame& firstFrameWith(const WholeRun& run, int row, std::string_view text) {
  // Goes oldest first, so a question is found as it was first drawn, before an answer changed its
  // row.
  for (const RecordedFrame& frame : run.display.frames()) {
    if (frame.rowText(row) == text) return frame;
  }
  // Not fatal: the test goes on with the last frame, so later expectations may fail as a
  // consequence.
  ADD_FAILURE() << "no frame shows: " << text;
  return run.display.lastFrame();
}

struct Place {
  int row;
  int column;
  friend bool operator==(const Place&, const Place&) = default;
};

Place cursorOf(const RecordedFrame& frame) {
  return {frame.cursorRow, frame.cursorColumn};
}

// A cell that no screen writes to.
constexpr int blankRow = 10, blankColumn = 40;

TEST(ScreenDetails, PasswordLayoutWaitsAtEachPlaceOnScreensClearedInTheColoursInForce) {
  WholeRun run;
  run.files.addFile("NOTES.TXT", "abc");
  // The search for the bare label needs a frame drawn before the first letter of the name, hence
  // the pause ahead of it.
  run.keys.pause().type("notes\r").pause().type("e").pause().type("p").pause().type("pw\r");
  ASSERT_EQ(run.go(), ExitStatus::Success);

  const RecordedFrame& name = firstFrameWith(run, 2, "  Filename :");
  // The cursor waits right after the prompt and its trailing blank: "  Filename : " has 13
  // characters, so column 14.
  EXPECT_EQ(cursorOf(name), (Place{2, 14}));
  // A cell without text keeps the colour its screen was cleared in, which is the one last in force
  // before: light cyan from the title here, then light blue from the typed name on the next
  // screen.
  EXPECT_EQ(name.cell(blankRow, blankColumn).attribute, lightCyan);

  const RecordedFrame& mode = firstFrameWith(run, 1, "Encrypting or Decrypting :");
  EXPECT_EQ(cursorOf(mode), (Place{1, 28}));
  EXPECT_EQ(mode.cell(blankRow, blankColumn).attribute, lightBlue);

  const RecordedFrame& method = firstFrameWith(run, 1, "  Password or Key :");
  EXPECT_EQ(cursorOf(method), (Place{1, 21}));
  EXPECT_EQ(method.cell(blankRow, blankColumn).attribute, lightGrey);

  const RecordedFrame& password = firstFrameWith(run, 2, "  Enter a password :");
  EXPECT_EQ(cursorOf(password), (Place{2, 22}));
  EXPECT_EQ(password.cell(2, 21).attribute, lightCyan);

  EXPECT_EQ(run.screen().cell(blankRow, blankColumn).attribute, lightBlue);
  // Column 51 holds the full stop that ends the version line, so the colour is checked to its last
  // character.
  EXPECT_EQ(run.screen().cell(2, 51).attribute, lightBlue);
}

TEST(ScreenDetails, OtherLayoutAsksOnRowFourAndClosesInBrightWhite) {
  WholeRun run;
  run.files.addFile("NOTES.TXT", "abc");
  run.keys.pause().type("notes\r").pause().type("e").pause().type("k").pause().type("pw\r");
  ASSERT_EQ(run.go(), ExitStatus::Success);

  const RecordedFrame& password = firstFrameWith(run, 4, "  Enter a password :");
  EXPECT_EQ(cursorOf(password), (Place{4, 22}));
  EXPECT_EQ(password.rowText(2), "  Option not available until v1.1");
  // Column 33 is the last character of the notice, while column 21 of row 4 is the blank after the
  // prompt's colon.
  EXPECT_EQ(password.cell(2, 33).attribute, lightBlue);
  EXPECT_EQ(password.cell(4, 21).attribute, white);

  EXPECT_EQ(run.screen().cell(blankRow, blankColumn).attribute, white);
  EXPECT_EQ(run.row(3), "");
}

}  // namespace
}  // namespace varko
