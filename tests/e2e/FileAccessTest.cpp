#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <string>
#include <vector>

#include "e2e/QuickProgram.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/fakes/ReportPattern.h"
#include "support/pty/DialogueScreens.h"
#include "support/pty/PtyRun.h"
#include "support/pty/ScreenExpectations.h"

namespace varko::e2e {
namespace {

using test::referenceTransform;

constexpr uid_t nobody = 65534;
const std::string password = "secret";

// From the file-name prompt through both questions to the accepted password.
void answerTheDialogue(PtyRun& run, const std::string& name) {
  ASSERT_TRUE(answerUpToThePassword(run, name));
  ASSERT_TRUE(run.waitUntil(passwordScreenShown)) << run.screen().dump();
  run.type(password + "\r");
}

// The report of `message` on row 4, in the colour of the cells it lands on, an empty row, the
// key wait on row 6; after a key the run ends with status 1 and the terminal as it was.
void expectErrorEnd(PtyRun& run, const std::string& message, Rgb colour,
                    std::initializer_list<int> shownRows) {
  ASSERT_TRUE(run.waitUntil(rowReads(6, std::string(hitAnyKey)))) << run.screen().dump();
  const VtScreen& screen = run.screen();
  const std::string report = screen.row(4);
  EXPECT_TRUE(std::regex_match(report, std::regex(test::reportPattern(message)))) << report;
  EXPECT_TRUE(shows(screen, 4, 1, report, colour));
  EXPECT_TRUE(blankFrom(screen, 3, 1));
  EXPECT_TRUE(blankFrom(screen, 5, 1));
  EXPECT_TRUE(shows(screen, 6, 1, hitAnyKey, colour));
  EXPECT_TRUE(blankExcept(screen, shownRows));

  run.type(" ");
  ASSERT_TRUE(run.waitForExit(10s)) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 1);
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
  EXPECT_TRUE(run.screen().cursorVisible());
}

// The password screen as the error found it: the hidden password left nothing behind.
void expectPasswordScreenKept(const VtScreen& screen) {
  EXPECT_EQ(screen.row(1), "  Password or Key :");
  EXPECT_EQ(screen.row(2), passwordPrompt.substr(0, passwordPrompt.size() - 1));
}

TEST(FileAccess, AReadOnlyFileIsOpenedAndRefusesTheFirstWrite) {
  // Root ignores the file's mode, so the program then runs as an ordinary user.
  const bool root = geteuid() == 0;
  PtyRun run({.program = quickProgram, .user = root ? std::optional<uid_t>(nobody) : std::nullopt});
  const std::string content = sampleContent();
  run.writeFile("NOTES.TXT", content);
  using std::filesystem::perms;
  std::filesystem::permissions(run.directory() / "NOTES.TXT",
                               perms::owner_read | perms::group_read | perms::others_read);
  run.start();

  ASSERT_NO_FATAL_FAILURE(answerTheDialogue(run, "notes"));
  ASSERT_NO_FATAL_FAILURE(expectErrorEnd(run, "Path/File access error", lightGrey, {1, 2, 4, 6}));
  expectPasswordScreenKept(run.screen());
  EXPECT_EQ(run.readFile("NOTES.TXT"), content);
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{"NOTES.TXT"});
}

TEST(FileAccess, AFolderOfTheNameIsRefusedBeforeAnyQuestion) {
  PtyRun run({.program = quickProgram});
  std::filesystem::create_directory(run.directory() / "notes.txt");
  run.start();
  ASSERT_TRUE(run.waitUntil(fileNameScreenShown)) << run.screen().dump();
  run.type("notes\r");

  ASSERT_NO_FATAL_FAILURE(expectErrorEnd(run, "Path/File access error", lightCyan, {2, 4, 6}));
  EXPECT_EQ(run.screen().row(2), std::string(fileNamePrompt) + "notes");
  EXPECT_FALSE(run.screen().contains("Encrypting"));
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{"notes.txt"});
  EXPECT_TRUE(std::filesystem::is_empty(run.directory() / "notes.txt"));
}

TEST(FileAccess, AnExistingNameInLowerCaseIsTheFileTransformed) {
  PtyRun run({.program = quickProgram});
  const std::string content = sampleContent();
  run.writeFile("notes.txt", content);
  run.start();

  ASSERT_NO_FATAL_FAILURE(answerTheDialogue(run, "notes"));
  ASSERT_TRUE(run.waitForExit()) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_TRUE(closingScreenShown(run.screen())) << run.screen().dump();
  EXPECT_EQ(run.readFile("notes.txt"), referenceTransform(content, password));
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{"notes.txt"});
}

// Takes the file system mounted on a directory away again, also while the run still uses it.
struct LazyUnmount {
  std::filesystem::path directory;
  ~LazyUnmount() { umount2(directory.c_str(), MNT_DETACH); }
};

TEST(FileAccess, AFullMediumEndsTheTransformWithTheBytesBeforeItWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  PtyRun run({.program = quickProgram});
  if (mount("tmpfs", run.directory().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  }
  const LazyUnmount unmount{run.directory()};
  // A sparse file whose holes need four times the room the medium has.
  constexpr std::size_t length = 4 << 20;
  run.writeFile("NOTES.TXT", "");
  std::filesystem::resize_file(run.directory() / "NOTES.TXT", length);
  run.start();

  ASSERT_NO_FATAL_FAILURE(answerTheDialogue(run, "notes"));
  ASSERT_NO_FATAL_FAILURE(expectErrorEnd(run, "Disk full", lightGrey, {1, 2, 4, 6}));
  expectPasswordScreenKept(run.screen());

  const std::string after = run.readFile("NOTES.TXT");
  ASSERT_EQ(after.size(), length);
  const std::string reference = referenceTransform(std::string(length, '\0'), password);
  const std::size_t written = static_cast<std::size_t>(
      std::mismatch(after.begin(), after.end(), reference.begin()).first - after.begin());
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, length);
  EXPECT_EQ(after.find_first_not_of('\0', written), std::string::npos)
      << "a byte after the " << written << " transformed ones has changed";
  EXPECT_EQ(run.fileNames(), std::vector<std::string>{"NOTES.TXT"});
}

// A disk whose store runs out of room under it: ext2 on a loop device whose backing file lies on
// a small tmpfs that is then filled up. The file system takes the writes into the cache; only
// when the cached bytes go to the disk does it learn that they cannot be kept.
class FailingDisk {
 public:
  // Mounted on `directory`; a reason to skip when this machine cannot build one.
  std::string mountOn(const std::filesystem::path& directory) {
    if (geteuid() != 0) return "a loop device needs root";
    backing_ = directory.parent_path() / "backing";
    std::filesystem::create_directory(backing_);
    if (mount("tmpfs", backing_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m") != 0) {
      return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
    backingMounted_ = true;
    const std::string image = (backing_ / "disk.img").string();
    std::ofstream{image};
    std::filesystem::resize_file(image, 64 << 20);
    if (!run("mkfs.ext2 -q -F " + image)) return "mkfs.ext2 failed";
    loop_ = output("losetup -f --show " + image);
    if (loop_.empty()) return "no loop device";
    if (mount(loop_.c_str(), directory.c_str(), "ext2", 0, nullptr) != 0) {
      return std::string("cannot mount ext2: ") + std::strerror(errno);
    }
    mounted_ = directory;
    return {};
  }

  // From now on the disk's store takes nothing more.
  void fillTheStore() {
    ::sync();
    std::ofstream filler(backing_ / "filler", std::ios::binary);
    const std::string chunk(1 << 16, '\0');
    while (filler.write(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
    }
  }

  ~FailingDisk() {
    if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
    if (!loop_.empty()) run("losetup -d " + loop_);
    if (backingMounted_) umount2(backing_.c_str(), MNT_DETACH);
  }

 private:
  static bool run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
  }
  static std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
      char line[256];
      while (std::fgets(line, sizeof line, pipe) != nullptr) text += line;
      pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  std::filesystem::path backing_;
  std::filesystem::path mounted_;
  std::string loop_;
  bool backingMounted_ = false;
};

// The bytes of the transform never reach the disk: the run says so instead of showing the
// closing screen.
TEST(FileAccess, ADiskThatCannotKeepTheBytesEndsTheRunWithAnErrorNotWithSuccess) {
  PtyRun run({.program = quickProgram});
  FailingDisk disk;
  if (const std::string reason = disk.mountOn(run.directory()); !reason.empty()) {
    GTEST_SKIP() << reason;
  }
  // Sparse: the file system has room for its blocks, the store under it will not.
  run.writeFile("NOTES.TXT", "");
  std::filesystem::resize_file(run.directory() / "NOTES.TXT", 16 << 20);
  disk.fillTheStore();
  run.start();

  ASSERT_NO_FATAL_FAILURE(answerTheDialogue(run, "notes"));
  ASSERT_TRUE(run.waitUntil(rowReads(6, std::string(hitAnyKey)))) << run.screen().dump();
  EXPECT_TRUE(std::regex_match(run.screen().row(4),
                               std::regex(test::reportPattern("(Disk full|Device I/O error)"))))
      << run.screen().row(4);
  EXPECT_FALSE(closingScreenShown(run.screen()));
  run.type(" ");
  ASSERT_TRUE(run.waitForExit(10s)) << run.screen().dump();
  EXPECT_EQ(run.exitCode(), 1);
  EXPECT_TRUE(sameTerminalSettings(run.settingsBefore(), run.settingsNow()));
}

}  // namespace
}  // namespace varko::e2e
