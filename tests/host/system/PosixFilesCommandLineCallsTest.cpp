/*
 * Runs PosixFiles on real files in a scratch directory whose path is the root that plain names are
 * looked up under. One test compares the identities that identify gives for several names, the
 * other has readStart fill a buffer owned by the caller. Both finish with names that must fail and
 * compare the refusal with the system's text for that error.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/system/PosixFiles.h"
#include "support/pty/ScratchDirectory.h"

namespace varko {
namespace {

namespace fs = std::filesystem;

// What the command line asks of the host's files: a file known by two names is one file, and
// the refusals come in the system's words.
TEST(PosixFilesCommandLineCalls, IdentifyTellsFilesApartAndKnowsASecondName) {
  const e2e::ScratchDirectory scratch;
  e2e::writeFile(scratch.path() / "A.TXT", "a");
  e2e::writeFile(scratch.path() / "B.TXT", "b");
  // The hard link is a second name of the same file, while the symbolic link is a file of its own:
  // SOFT.TXT counts as A.TXT only if identify follows it. Its target is relative to the folder of
  // the link.
  fs::create_hard_link(scratch.path() / "A.TXT", scratch.path() / "LINK.TXT");
  fs::create_symlink("A.TXT", scratch.path() / "SOFT.TXT");
  fs::create_directory(scratch.path() / "DIR");
  host::PosixFiles files(scratch.path().string());

  const auto a = files.identify("A.TXT");
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.value.kind, FileIdentity::Kind::RegularFile);
  EXPECT_TRUE(files.identify("LINK.TXT").value.sameFileAs(a.value));
  EXPECT_TRUE(files.identify("SOFT.TXT").value.sameFileAs(a.value));
  EXPECT_FALSE(files.identify("B.TXT").value.sameFileAs(a.value));
  EXPECT_EQ(files.identify("DIR").value.kind, FileIdentity::Kind::Directory);
  // An absolute name is not looked up below the root. The null device is neither a regular file
  // nor a directory.
  EXPECT_EQ(files.identify("/dev/null").value.kind, FileIdentity::Kind::Other);
  EXPECT_EQ(files.identify("NOPE").refusal, "No such file or directory");
  // A.TXT exists but is no directory, so the path fails differently from a missing name.
  EXPECT_EQ(files.identify("A.TXT/x").refusal, "Not a directory");
}

TEST(PosixFilesCommandLineCalls, ReadStartReadsAtMostTheRoomGiven) {
  const e2e::ScratchDirectory scratch;
  e2e::writeFile(scratch.path() / "A.TXT", "abcdef");
  fs::create_directory(scratch.path() / "DIR");
  host::PosixFiles files(scratch.path().string());

  std::vector<std::uint8_t> room(4);
  const auto start = files.readStart("A.TXT", room);
  ASSERT_TRUE(start.ok());
  EXPECT_EQ(std::string(room.begin(), room.begin() + static_cast<long>(start.value)), "abcd");
  std::vector<std::uint8_t> more(100);
  // The value is the count of bytes read, not the room: 6 bytes of file give 6 in a room of 100,
  // and 4 in the room of 4 above.
  EXPECT_EQ(files.readStart("A.TXT", more).value, 6u);
  EXPECT_EQ(files.readStart("DIR", more).refusal, "Is a directory");
  EXPECT_EQ(files.readStart("NOPE", more).refusal, "No such file or directory");
}

}  // namespace
}  // namespace varko
