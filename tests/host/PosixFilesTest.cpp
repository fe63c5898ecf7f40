// BinaryFile on the real host file system, in a directory of its own that stands for drive C:.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/BinaryFile.h"
#include "files/FileTable.h"
#include "host/system/PosixFiles.h"
#include "support/fixtures/RaisedError.h"
#include "support/pty/LoopingProcess.h"
#include "support/pty/PseudoTerminal.h"
#include "support/pty/ScratchDirectory.h"
#include "support/pty/TerminalSettings.h"

namespace varko {
namespace {

namespace fs = std::filesystem;
using test::raisedError;

class HostFileAccess : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& bytes) {
    e2e::writeFile(root / name, bytes);
  }
  std::string contents(const std::string& name) { return e2e::readFile(root / name); }
  std::set<std::string> names() {
    const std::vector<std::string> found = e2e::namesIn(root);
    return {found.begin(), found.end()};
  }

  const e2e::ScratchDirectory scratch;
  const fs::path root = scratch.path();
  host::PosixFiles hostFiles{root.string()};
  FileTable table{hostFiles};
};

TEST_F(HostFileAccess, NameFindsTheFileSpeltInAnotherCase) {
  write("notes.txt", "abc");
  BinaryFile file = BinaryFile::open(table, "NOTES.TXT");
  file.writeByte(1, 'X');
  file.close();
  EXPECT_EQ(contents("notes.txt"), "Xbc");
  EXPECT_EQ(names(), std::set<std::string>{"notes.txt"});
}

TEST_F(HostFileAccess, ExactSpellingWins) {
  write("notes.txt", "lower");
  write("NOTES.TXT", "upper");
  BinaryFile file = BinaryFile::open(table, "NOTES.TXT");
  EXPECT_EQ(file.readByte(1), 'u');
}

TEST_F(HostFileAccess, SeveralSpellingsAndNoneExactAreRefused) {
  write("Notes.txt", "a");
  write("notes.TXT", "b");
  EXPECT_EQ(raisedError([&] { BinaryFile::open(table, "NOTES.TXT"); }), 75);
  EXPECT_EQ(names(), (std::set<std::string>{"Notes.txt", "notes.TXT"}));
}

TEST_F(HostFileAccess, MissingFileIsCreatedUnderThePreparedName) {
  BinaryFile file = BinaryFile::open(table, "notes.txt");
  EXPECT_EQ(file.length(), 0);
  file.close();
  EXPECT_EQ(names(), std::set<std::string>{"NOTES.TXT"});
  EXPECT_EQ(contents("NOTES.TXT"), "");
}

TEST_F(HostFileAccess, EmptyExtensionIsNoExtension) {
  write("readme", "abc");
  BinaryFile file = BinaryFile::open(table, "README.");
  EXPECT_EQ(file.readByte(1), 'a');
  file.close();
  BinaryFile::open(table, "A.").close();
  EXPECT_EQ(names(), (std::set<std::string>{"A", "readme"}));
}

// Two runs never work on one file: the second open is refused as long as the first holds it.
TEST_F(HostFileAccess, FileOpenElsewhereIsPermissionDenied) {
  write("NOTES.TXT", "abc");
  BinaryFile first = BinaryFile::open(table, "NOTES.TXT");
  host::PosixFiles otherHost{root.string()};
  FileTable other{otherHost};
  EXPECT_EQ(raisedError([&] { BinaryFile::open(other, "NOTES.TXT"); }), 70);
  first.close();
  EXPECT_EQ(BinaryFile::open(other, "NOTES.TXT").readByte(1), 'a');
}

// A missing file is created in the folder itself, never where a symbolic link leads.
TEST_F(HostFileAccess, DanglingLinkIsNotFollowedByTheCreation) {
  fs::create_directory(root / "elsewhere");
  fs::create_symlink("elsewhere/TARGET", root / "NOTES.TXT");
  EXPECT_EQ(raisedError([&] { BinaryFile::open(table, "NOTES.TXT"); }), 53);
  EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
  EXPECT_TRUE(fs::is_symlink(root / "NOTES.TXT"));
  write("elsewhere/TARGET", "abc");
  EXPECT_EQ(BinaryFile::open(table, "NOTES.TXT").readByte(1), 'a');
}

// Another user who may write the folder swaps a symbolic link in for the file the moment it has
// been created, again and again: the run goes on with the file it created, and the file the link
// leads to is never written. (Opening the name again after the creation followed the link in
// about 1 to 20 of 100 such runs.)
TEST_F(HostFileAccess, LinkSwappedInForTheCreatedFileIsNeverFollowed) {
  fs::create_directory(root / "elsewhere");
  write("elsewhere/VICTIM", "victim");
  const std::string link = (root / "elsewhere/LINK").string();
  const std::string victim = (root / "elsewhere/VICTIM").string();
  // Each run creates a name of its own, told to the swapper through shared memory, so that a
  // link swapped in late for an earlier run's file is never there before the open.
  auto* const current =
      static_cast<std::atomic<int>*>(mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                                          MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(current, MAP_FAILED);
  new (current) std::atomic<int>(0);
  const auto nameOf = [](int run) { return "N" + std::to_string(run) + ".TXT"; };
  // The next link is made ahead, so that only a rename follows the sight of the new file.
  const e2e::LoopingProcess swapper([&] {
    symlink(victim.c_str(), link.c_str());
    struct stat status {};
    std::string created;
    do {
      created = (root / nameOf(current->load())).string();
    } while (lstat(created.c_str(), &status) != 0 || !S_ISREG(status.st_mode));
    rename(link.c_str(), created.c_str());
  });
  ASSERT_TRUE(swapper.started());

  constexpr int runs = 2000;
  int followed = 0;
  for (int run = 1; run <= runs; ++run) {
    current->store(run);
    BinaryFile file = BinaryFile::open(table, nameOf(run));
    file.writeByte(1, 'X');
    file.close();
    fs::remove(root / nameOf(run));
    if (contents("elsewhere/VICTIM") != "victim") {
      ++followed;
      write("elsewhere/VICTIM", "victim");
    }
  }
  munmap(current, sizeof(std::atomic<int>));
  EXPECT_EQ(followed, 0) << "of " << runs << " runs";
}

// The command line's new file, on the host: beside its path until its close puts it there.
TEST_F(HostFileAccess, NewFileIsMadeBesideItsPathWithTheModelsBitsAndPutThereInOneStep) {
  write("IN", "input");
  fs::permissions(root / "IN", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directory(root / "sub");
  const mode_t mask = umask(022);
  HostPathOpening input = BinaryFile::openHostPath(table, 1, "IN", FileAccess::ReadOnly);
  HostPathOpening output = BinaryFile::createOutput(table, 2, "sub/OUT", *input.file, false);
  umask(mask);
  ASSERT_TRUE(output.file);
  output.file->writeBlock(1, e2e::bytesOf("new"));
  const std::vector<std::string> beside = e2e::namesIn(root / "sub");
  ASSERT_EQ(beside.size(), 1u);
  EXPECT_TRUE(beside.front().starts_with(".OUT.varko-")) << beside.front();
  output.file->close();
  EXPECT_EQ(e2e::namesIn(root / "sub"), std::vector<std::string>{"OUT"});
  EXPECT_EQ(contents("sub/OUT"), "new");
  EXPECT_EQ(fs::status(root / "sub/OUT").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(HostFileAccess, NewFileClosedAnyOtherWayLeavesNothing) {
  write("IN", "input");
  write("OUT", "old");
  HostPathOpening input = BinaryFile::openHostPath(table, 1, "IN", FileAccess::ReadOnly);
  // Not asked to replace it: the file there stays, and so does nothing else.
  HostPathOpening refused = BinaryFile::createOutput(table, 2, "OUT", *input.file, false);
  EXPECT_EQ(raisedError([&] { refused.file->close(); }), 58);
  HostPathOpening unfinished = BinaryFile::createOutput(table, 2, "OUT", *input.file, true);
  unfinished.file->writeBlock(1, e2e::bytesOf("part"));
  closeAllFiles(table);
  EXPECT_EQ(names(), (std::set<std::string>{"IN", "OUT"}));
  EXPECT_EQ(contents("OUT"), "old");
  HostPathOpening again = BinaryFile::openHostPath(table, 1, "IN", FileAccess::ReadOnly);
  HostPathOpening replacing = BinaryFile::createOutput(table, 2, "OUT", *again.file, true);
  replacing.file->writeBlock(1, e2e::bytesOf("new"));
  replacing.file->close();
  EXPECT_EQ(contents("OUT"), "new");
}

// Standard output for the time of a test: a pipe, whose reading end the test holds.
class PipedStandardOutput {
 public:
  PipedStandardOutput() : saved_(dup(STDOUT_FILENO)) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("no pipe");
    reader_ = ends[0];
    dup2(ends[1], STDOUT_FILENO);
    close(ends[1]);
  }
  ~PipedStandardOutput() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    if (reader_ >= 0) close(reader_);
  }
  PipedStandardOutput(const PipedStandardOutput&) = delete;
  PipedStandardOutput& operator=(const PipedStandardOutput&) = delete;

  std::string available() {
    std::string bytes(4096, '\0');
    const ssize_t count = read(reader_, bytes.data(), bytes.size());
    return bytes.substr(0, count > 0 ? static_cast<std::size_t>(count) : 0);
  }
  void closeReader() {
    close(reader_);
    reader_ = -1;
  }

 private:
  int saved_;
  int reader_ = -1;
};

// Written in turn whatever the positions; a reader that has gone makes a failed write of that
// file, and the process goes on.
TEST_F(HostFileAccess, StandardOutputIsWrittenInTurnAndAClosedPipeIsAFailedWrite) {
  PipedStandardOutput piped;
  HostPathOpening output = BinaryFile::openStandardOutput(table, 2);
  ASSERT_TRUE(output.file);
  output.file->writeBlock(1, e2e::bytesOf("first "));
  output.file->writeBlock(1, e2e::bytesOf("second"));
  EXPECT_EQ(output.file->length(), 12);
  EXPECT_EQ(piped.available(), "first second");
  piped.closeReader();
  EXPECT_EQ(raisedError([&] { output.file->writeBlock(13, e2e::bytesOf("lost")); }), 57);
  output.file->close();
}

// However the file leaves the table, the terminal is given back the settings it had.
TEST_F(HostFileAccess, TerminalOpenedAsTheFileGetsItsSettingsBackAtItsClose) {
  const e2e::PseudoTerminal pty;
  const termios before = pty.settings();
  fs::create_symlink(ttyname(pty.slave()), root / "TTY.TXT");
  const std::function<void(BinaryFile&)> closes[] = {
      [](BinaryFile& file) { file.close(); },
      [this](BinaryFile&) { closeAllFiles(table); },
  };
  for (const auto& close : closes) {
    BinaryFile file = BinaryFile::open(table, "TTY.TXT");
    EXPECT_EQ(pty.settings().c_lflag & (ICANON | ECHO), 0u);
    close(file);
    EXPECT_TRUE(e2e::sameSettings(pty.settings(), before));
  }
  {
    FileTable dropped{hostFiles};
    BinaryFile::open(dropped, "TTY.TXT");
  }
  EXPECT_TRUE(e2e::sameSettings(pty.settings(), before));
}

TEST_F(HostFileAccess, CodePageCharactersBecomeUtf8Names) {
  BinaryFile::open(table, "CAF\x82.TXT").close();
  EXPECT_EQ(names(), std::set<std::string>{"CAF\xC3\xA9.TXT"});
}

TEST_F(HostFileAccess, DirectoriesAreMatchedWithoutRegardToCase) {
  fs::create_directory(root / "Data");
  write("Data/x.txt", "abc");
  BinaryFile file = BinaryFile::open(table, "DATA\\X.TXT");
  EXPECT_EQ(file.readByte(3), 'c');
}

TEST_F(HostFileAccess, MissingDirectoryIsPathNotFound) {
  write("NOTES.TXT", "");
  EXPECT_EQ(raisedError([&] { BinaryFile::open(table, "NODIR\\X.TXT"); }), 76);
  EXPECT_EQ(raisedError([&] { BinaryFile::open(table, "NOTES.TXT\\X.TXT"); }), 76);
  EXPECT_EQ(names(), std::set<std::string>{"NOTES.TXT"});
}

// A closing "\" makes the name a folder's: a file of that name is not opened, nor created.
TEST_F(HostFileAccess, ClosingSeparatorNamesAFolder) {
  write("NOTES.TXT", "abc");
  fs::create_directory(root / "DATA");
  EXPECT_EQ(raisedError([&] { BinaryFile::open(table, "NOTES.TXT\\"); }), 76);
  EXPECT_EQ(raisedError([&] { BinaryFile::open(table, "NEW.TXT\\"); }), 76);
  EXPECT_EQ(raisedError([&] { BinaryFile::open(table, "DATA\\"); }), 75);
  EXPECT_FALSE(table.isOpen(1));
  EXPECT_EQ(names(), (std::set<std::string>{"DATA", "NOTES.TXT"}));
}

TEST_F(HostFileAccess, FolderIsRefused) {
  fs::create_directory(root / "DATA");
  EXPECT_EQ(raisedError([&] { BinaryFile::open(table, "DATA"); }), 75);
  EXPECT_EQ(raisedError([&] { BinaryFile::open(table, "\\"); }), 75);
  EXPECT_FALSE(table.isOpen(1));
}

TEST_F(HostFileAccess, NameOfACharacterDeviceOpensTheDevice) {
  fs::create_symlink("/dev/null", root / "NUL.TXT");
  BinaryFile file = BinaryFile::open(table, "NUL.TXT");
  EXPECT_EQ(file.length(), 0);
  file.writeByte(1, 'x');
  EXPECT_EQ(file.length(), 1);
  EXPECT_EQ(file.readByte(1), 0);
}

// /dev/full takes writes without writing anything, as a full medium does.
TEST_F(HostFileAccess, FullDeviceClosesTheFileAndFails) {
  fs::create_symlink("/dev/full", root / "FULL.TXT");
  BinaryFile file = BinaryFile::open(table, "FULL.TXT");
  EXPECT_EQ(raisedError([&] { file.writeByte(1, 'x'); }), 57);
  EXPECT_FALSE(table.isOpen(1));
}

TEST_F(HostFileAccess, FilesOfTwoGibibytesAndMoreAreReachedEverywhere) {
  constexpr std::int64_t length = (std::int64_t{1} << 32) + 10;
  write("BIG.BIN", "");
  fs::resize_file(root / "BIG.BIN", static_cast<std::uintmax_t>(length));

  BinaryFile file = BinaryFile::open(table, "BIG.BIN");
  EXPECT_EQ(file.length(), length);
  const std::int64_t farOut = (std::int64_t{1} << 31) + 5;
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  file.writeBlock(farOut, bytes);
  file.writeByte(length, 9);

  std::vector<std::uint8_t> back(4);
  const BlockRead read = file.readBlock(farOut, back);
  EXPECT_EQ(read.count, 4u);
  EXPECT_EQ(back, (std::vector<std::uint8_t>{1, 2, 3, 0}));
  EXPECT_EQ(file.readByte(length), 9);
  EXPECT_EQ(file.readByte(length + 1), 0);
  EXPECT_EQ(file.length(), length);
}

}  // namespace
}  // namespace varko
