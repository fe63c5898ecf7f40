// The change of a file's bytes in place through a mapping (PosixFiles::changeInPlace), on real
// files: where it is offered, that it changes every byte once with its own offset, and what a
// file shortened by another open of it while it is changed leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "host/system/PosixFiles.h"
#include "support/pty/ScratchDirectory.h"

namespace varko::host {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t mebibyte = std::int64_t{1} << 20;
constexpr std::size_t block = std::size_t{256} << 10;  // as the transform asks
const std::int64_t page = sysconf(_SC_PAGESIZE);
const fs::path tmpfs = e2e::tmpfsFolder().value_or(fs::temp_directory_path());

std::uint8_t before(std::int64_t offset) {
  return static_cast<std::uint8_t>(offset * 7 + offset / 4099);
}

// The change of the tests: each byte xored with the low byte of its offset plus one, so that a
// byte changed with a wrong offset, twice or not at all shows.
std::uint8_t after(std::int64_t offset) {
  return static_cast<std::uint8_t>(before(offset) ^ static_cast<std::uint8_t>(offset + 1));
}

class OffsetChange : public InPlaceChange {
 public:
  void apply(std::int64_t offset, std::span<std::uint8_t> bytes) const override {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] ^= static_cast<std::uint8_t>(offset + static_cast<std::int64_t>(i) + 1);
    }
  }
};

// What the pass over a file got to, a block at a time as the transform asks.
struct Pass {
  bool offered = false;
  std::int64_t done = 0;
  std::optional<FileCause> failure;
};

Pass changeByBlocks(PosixFiles& host, HostHandle handle, std::int64_t from, std::int64_t length,
                    const InPlaceChange& change) {
  Pass pass{true, from, std::nullopt};
  while (pass.done < length) {
    const auto size = static_cast<std::size_t>(std::min<std::int64_t>(length - pass.done, block));
    const auto changed = host.changeInPlace(handle, pass.done, size, change);
    if (!changed) return {false, pass.done, std::nullopt};
    pass.done += static_cast<std::int64_t>(changed->value);
    if (!changed->ok()) {
      pass.failure = changed->failure;
      return pass;
    }
  }
  return pass;
}

class MappedChange : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::tmpfsFolder()) GTEST_SKIP() << "no writable tmpfs at /dev/shm";
  }

  static void write(const fs::path& path, std::int64_t length) {
    std::string bytes(static_cast<std::size_t>(length), '\0');
    for (std::int64_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(before(i));
    e2e::writeFile(path, bytes);
  }

  // The first offset from `from` on whose byte is not `expected` of it, or the end.
  static std::int64_t firstOtherThan(const std::string& bytes, std::int64_t from,
                                     std::uint8_t (*expected)(std::int64_t)) {
    for (auto i = static_cast<std::size_t>(from); i < bytes.size(); ++i) {
      if (static_cast<std::uint8_t>(bytes[i]) != expected(static_cast<std::int64_t>(i))) {
        return static_cast<std::int64_t>(i);
      }
    }
    return static_cast<std::int64_t>(bytes.size());
  }

  e2e::ScratchDirectory scratch_{tmpfs};
  PosixFiles host_{scratch_.path().string()};
  const OffsetChange change_;
};

TEST_F(MappedChange, EveryByteFromTheStartIsChangedOnceWithItsOffsetAndTheFileIsModified) {
  struct Case {
    std::int64_t length;
    std::int64_t from;
  };
  // One window, several with a last one short, a start inside a page and off the blocks.
  const Case cases[] = {{mebibyte, 0}, {5 * mebibyte + 3, 0}, {5 * mebibyte + 3, 12345}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " from " + std::to_string(c.from));
    const fs::path path = scratch_.path() / "DATA";
    write(path, c.length);
    const fs::file_time_type past = fs::last_write_time(path) - std::chrono::hours(1);
    fs::last_write_time(path, past);

    const HostResult<HostHandle> opened = host_.open("DATA", FileAccess::ReadWrite);
    ASSERT_TRUE(opened.ok());
    const Pass pass = changeByBlocks(host_, opened.value, c.from, c.length, change_);
    EXPECT_TRUE(pass.offered);
    EXPECT_EQ(pass.done, c.length);
    EXPECT_FALSE(pass.failure.has_value());
    EXPECT_FALSE(host_.sync(opened.value).has_value());
    EXPECT_FALSE(host_.close(opened.value).has_value());

    const std::string now = e2e::readFile(path);
    ASSERT_EQ(static_cast<std::int64_t>(now.size()), c.length);
    EXPECT_EQ(firstOtherThan(now.substr(0, c.from), 0, before), c.from);
    EXPECT_EQ(firstOtherThan(now, c.from, after), c.length);
    EXPECT_NE(fs::last_write_time(path), past);
  }
}

TEST_F(MappedChange, SmallFilesDevicesReadOnlyOpensAndDiskFilesAreLeftToReadAndWrite) {
  struct Case {
    const char* what;
    fs::path root;
    std::string name;
    std::int64_t length;  // of a file written first; -1 for none
    FileAccess access;
  };
  const fs::path disk = fs::temp_directory_path();
  const Case cases[] = {
      {"just under a mebibyte", scratch_.path(), "SMALL", mebibyte - 1, FileAccess::ReadWrite},
      {"opened for reading only", scratch_.path(), "READ", 2 * mebibyte, FileAccess::ReadOnly},
      {"a character device", "/dev", "zero", -1, FileAccess::ReadWrite},
      {"on a disk file system", disk, "varko-mapped-change-test", 2 * mebibyte,
       FileAccess::ReadWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.root == disk && e2e::tmpfsFolder() == disk) continue;  // no disk at hand
    if (c.length >= 0) write(c.root / c.name, c.length);
    PosixFiles host(c.root.string());
    const HostResult<HostHandle> opened = host.open(c.name, c.access);
    ASSERT_TRUE(opened.ok());
    EXPECT_FALSE(host.changeInPlace(opened.value, 0, block, change_).has_value());
    host.close(opened.value);
    if (c.root == disk) fs::remove(c.root / c.name);
  }
}

// Another open of the file shortens it when the change reaches `at`, to `length`: the change
// ends at the first page past the new end, every byte the file still holds before it changed,
// and the process goes on.
TEST_F(MappedChange, AFileShortenedMeanwhileEndsTheChangeAtTheFirstPageGone) {
  struct Case {
    const char* what;
    std::int64_t at;
    std::int64_t length;
    std::int64_t done;
  };
  const std::int64_t fileLength = 6 * mebibyte;
  const Case cases[] = {
      {"ahead, inside a page", 0, 3 * mebibyte + 100, 3 * mebibyte + page},
      {"ahead, at a page boundary", page, 2 * mebibyte, 2 * mebibyte},
      {"ahead, in the next window", 5 * page, 4 * mebibyte + 1, 4 * mebibyte + page},
      {"behind the change", 3 * mebibyte, mebibyte + 5, 3 * mebibyte},
  };

  // Shortens the file once, on reaching `at`, then goes on changing.
  class ShorteningChange : public InPlaceChange {
   public:
    ShorteningChange(const fs::path& path, std::int64_t at, std::int64_t length)
        : fd_(::open(path.c_str(), O_WRONLY | O_CLOEXEC)), at_(at), length_(length) {}
    ~ShorteningChange() { ::close(fd_); }
    void apply(std::int64_t offset, std::span<std::uint8_t> bytes) const override {
      if (offset == at_ && ::ftruncate(fd_, length_) != 0) ADD_FAILURE() << "ftruncate";
      OffsetChange().apply(offset, bytes);
    }

   private:
    int fd_;
    std::int64_t at_;
    std::int64_t length_;
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = scratch_.path() / "DATA";
    write(path, fileLength);
    const HostResult<HostHandle> opened = host_.open("DATA", FileAccess::ReadWrite);
    ASSERT_TRUE(opened.ok());
    const ShorteningChange shortening(path, c.at, c.length);
    const Pass pass = changeByBlocks(host_, opened.value, 0, fileLength, shortening);
    EXPECT_TRUE(pass.offered);
    EXPECT_EQ(pass.done, c.done);
    EXPECT_EQ(pass.failure, FileCause::Other);
    host_.close(opened.value);

    const std::string now = e2e::readFile(path);
    ASSERT_EQ(static_cast<std::int64_t>(now.size()), c.length);
    EXPECT_EQ(firstOtherThan(now, 0, after), c.length);
  }
}

// The guard takes a fault in the bytes being changed only: any other SIGBUS while it is set, a
// fault in another mapping, ends the process as it would have without it.
TEST_F(MappedChange, ASigbusElsewhereDuringTheChangeIsNotTaken) {
  const fs::path path = scratch_.path() / "DATA";
  write(path, 2 * mebibyte);
  const fs::path empty = scratch_.path() / "EMPTY";
  e2e::writeFile(empty, "");

  class FaultingChange : public InPlaceChange {
   public:
    explicit FaultingChange(const fs::path& empty) : empty_(empty) {}
    void apply(std::int64_t, std::span<std::uint8_t>) const override {
      const int fd = ::open(empty_.c_str(), O_RDWR | O_CLOEXEC);
      auto* mapped = static_cast<volatile std::uint8_t*>(
          mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
      mapped[0] = 1;  // past the end of an empty file
    }

   private:
    fs::path empty_;
  };

  EXPECT_DEATH(
      {
        const HostResult<HostHandle> opened = host_.open("DATA", FileAccess::ReadWrite);
        const FaultingChange faulting(empty);
        host_.changeInPlace(opened.value, 0, block, faulting);
      },
      "");
}

}  // namespace
}  // namespace varko::host
