#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/QuickProgram.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/DialogueScreens.h"
#include "support/pty/PtyRun.h"
#include "support/pty/ScreenExpectations.h"

namespace varko::e2e {
namespace {

// Large enough that transforming it takes a while, even on a fast disk.
constexpr std::uintmax_t largeFileSize = std::uintmax_t{512} << 20;

bool cursorHiddenOnThePasswordScreen(const VtScreen& screen) {
  return passwordScreenShown(screen) && !screen.cursorVisible();
}

// Enter on the password of a large file: while it is transformed the terminal already shows
// that the input has ended (the cursor hidden), and a resize that comes meanwhile is taken by
// the closing screen, which stands whole at the terminal's new size.
TEST(SlowWork, TheInputEndsVisiblyAndAResizeDuringTheTransformIsTaken) {
  PtyRun run({.program = quickProgram});
  const std::filesystem::path file = run.directory() / "BIG.DAT";
  std::ofstream(file, std::ios::binary).close();
  std::filesystem::resize_file(file, largeFileSize);
  run.start();
  ASSERT_TRUE(answerUpToThePassword(run, "big.dat"));
  ASSERT_TRUE(run.waitUntil(passwordScreenShown)) << run.screen().dump();
  run.type("secret");
  ASSERT_TRUE(run.waitUntilKeysAreRead());
  EXPECT_TRUE(run.screen().cursorVisible());
  run.type("\r");

  ASSERT_TRUE(run.waitUntil(cursorHiddenOnThePasswordScreen, 10s)) << run.screen().dump();
  ASSERT_FALSE(run.exited()) << "the transform was over before it could be looked at";
  run.resize(40, 10);

  ASSERT_TRUE(run.waitForExit(60s)) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 0);
  const VtScreen& screen = run.screen();
  EXPECT_EQ(screen.row(1), closingLine1) << screen.dump();
  EXPECT_EQ(screen.row(2), closingLine2.substr(0, 40)) << screen.dump();
  EXPECT_TRUE(shows(screen, 1, 1, closingLine1, lightBlue));
  EXPECT_TRUE(blankExcept(screen, {1, 2}));
  EXPECT_TRUE(cursorAt(screen, 3, 1));
  EXPECT_TRUE(screen.cursorVisible());

  EXPECT_EQ(std::filesystem::file_size(file), largeFileSize);
  std::ifstream transformed(file, std::ios::binary);
  std::string start(4096, '\0');
  transformed.read(start.data(), static_cast<std::streamsize>(start.size()));
  EXPECT_EQ(start, test::referenceTransform(std::string(4096, '\0'), "secret"));
}

}  // namespace
}  // namespace varko::e2e
