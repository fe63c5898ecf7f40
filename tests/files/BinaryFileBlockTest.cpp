/*
 * Exercises block reads and writes of a BinaryFile when the host fails in the middle of a block. A
 * ten-thousand-byte file is inverted block by block, and the contents afterwards must show new
 * bytes up to the failing offset and old ones from it on. The remaining tests call the block
 * methods directly and check the count and the failure they hand back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/BinaryFile.h"
#include "files/FileTable.h"
#include "support/fakes/FaultyFiles.h"
#include "support/fixtures/RaisedError.h"

namespace varko {
namespace {

using test::FaultyFiles;
using test::raisedError;

// Two full blocks and a short one: 10000 = 4096 + 4096 + 1808.
constexpr std::size_t fileSize = 10000;
constexpr std::size_t blockSize = 4096;
// In the middle of the second block.
constexpr std::int64_t failingOffset = 5000;

// Neighbouring bytes differ, so a shift by one shows. Offset 5000 holds 35003 modulo 256, which is
// 187, and 68 once flipped.
std::string original() {
  std::string bytes(fileSize, '\0');
  for (std::size_t i = 0; i < fileSize; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

std::string flipped(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(~c);
  return bytes;
}

class BlockTest : public ::testing::Test {
 protected:
  BlockTest() { host.addFile("DATA.BIN", original()); }

  // Rewrites every byte block by block, the way the transform does, until an error.
  int flipWholeFile() {
    return raisedError([this] {
      BinaryFile file = BinaryFile::open(table, "DATA.BIN");
      const std::int64_t length = file.length();
      std::vector<std::uint8_t> block(blockSize);
      for (std::int64_t offset = 0; offset < length; offset += blockSize) {
        const auto size =
            static_cast<std::size_t>(std::min<std::int64_t>(length - offset, blockSize));
        // Offsets start at 0 and positions at 1, hence the added one. The span is cut to what is
        // left, because a read past the end would count the zeros it fills in, and writing them
        // back would lengthen the file.
        const BlockRead read = file.readBlock(offset + 1, std::span(block).first(size));
        for (std::size_t i = 0; i < read.count; ++i)
          block[i] = static_cast<std::uint8_t>(~block[i]);
        // The bytes read before a failure are written back before the failure is thrown. With a
        // read failing at 5000, the second block yields 904 bytes; throwing first would leave
        // offsets 4096 to 4999 unflipped.
        if (read.count > 0) file.writeBlock(offset + 1, std::span(block).first(read.count));
        if (read.failure) throw *read.failure;
      }
      // Reached only without an error, so after a failure the table shows whether the failing call
      // itself closed the file.
      file.close();
    });
  }

  // New bytes before the failing offset, old ones from it on.
  static std::string failedAtTheOffset() {
    return flipped(original()).substr(0, failingOffset) + original().substr(failingOffset);
  }

  FaultyFiles host;
  FileTable table{host};
};

TEST_F(BlockTest, WholeFileIsRewritten) {
  EXPECT_EQ(flipWholeFile(), 0);
  EXPECT_EQ(host.contents("DATA.BIN"), flipped(original()));
}

TEST_F(BlockTest, ReadFailureLeavesExactlyThePrefixAndTheFileOpen) {
  host.failReadAt("DATA.BIN", failingOffset, FileCause::HardwareFailure);
  EXPECT_EQ(flipWholeFile(), 57);
  EXPECT_EQ(host.contents("DATA.BIN"), failedAtTheOffset());
  EXPECT_TRUE(table.isOpen(1));
}

TEST_F(BlockTest, WriteFailureLeavesExactlyThePrefixAndTheFileOpen) {
  host.failWriteAt("DATA.BIN", failingOffset, FileCause::LockViolation);
  EXPECT_EQ(flipWholeFile(), 70);
  EXPECT_EQ(host.contents("DATA.BIN"), failedAtTheOffset());
  EXPECT_TRUE(table.isOpen(1));
}

// Unlike the locked write, a full medium closes the file, yet the bytes that still fitted are
// kept.
TEST_F(BlockTest, FullMediumLeavesExactlyThePrefixAndClosesTheFile) {
  host.fillUpAt("DATA.BIN", failingOffset);
  EXPECT_EQ(flipWholeFile(), 61);
  EXPECT_EQ(host.contents("DATA.BIN"), failedAtTheOffset());
  EXPECT_FALSE(table.isOpen(1));
  EXPECT_EQ(host.openHandles(), 0);
}

TEST_F(BlockTest, FailedBlockReadReportsTheErrorOfItsPosition) {
  host.failReadAt("DATA.BIN", failingOffset, FileCause::SharingViolation);
  BinaryFile file = BinaryFile::open(table, "DATA.BIN");
  std::vector<std::uint8_t> block(blockSize);
  // Position 4991 is offset 4990, so ten bytes, 4990 to 4999, come before the failing one. The
  // failure is returned beside them, not thrown.
  const BlockRead read = file.readBlock(failingOffset - 9, block);
  EXPECT_EQ(read.count, 10u);
  ASSERT_TRUE(read.failure);
  EXPECT_EQ(read.failure->number(), 70);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 10),
            original().substr(failingOffset - 10, 10));
}

TEST_F(BlockTest, FailedBlockWriteReportsHowFarItGot) {
  struct Case {
    bool full;
    int error;
  };
  for (const Case c : {Case{false, 70}, Case{true, 61}}) {
    // A fresh host and table for each case keep the two kinds of failure from mixing.
    FaultyFiles faulty;
    FileTable files{faulty};
    faulty.addFile("DATA.BIN", original());
    if (c.full) {
      faulty.fillUpAt("DATA.BIN", failingOffset);
    } else {
      faulty.failWriteAt("DATA.BIN", failingOffset, FileCause::LockViolation);
    }
    BinaryFile file = BinaryFile::open(files, "DATA.BIN");
    const std::vector<std::uint8_t> block(blockSize, 'x');
    const BlockWrite written = file.writeBlockUntilFailure(failingOffset - 9, block);
    EXPECT_EQ(written.count, 10u) << c.error;
    ASSERT_TRUE(written.failure);
    EXPECT_EQ(written.failure->number(), c.error);
    // Eleven bytes are compared: the ten written and the one at the failing offset, which must
    // still be the old one.
    EXPECT_EQ(faulty.contents("DATA.BIN").substr(failingOffset - 10, 11),
              std::string(10, 'x') + original()[failingOffset]);
  }
}

TEST_F(BlockTest, BlockReadPastTheEndFillsZeros) {
  BinaryFile file = BinaryFile::open(table, "DATA.BIN");
  // Filled with 0xEE so that the zeros after the end are seen to be written. Position 9996 leaves
  // five real bytes, and the count of 20 includes the fifteen zeros.
  std::vector<std::uint8_t> block(20, 0xEE);
  const BlockRead read = file.readBlock(fileSize - 4, block);
  EXPECT_EQ(read.count, 20u);
  EXPECT_FALSE(read.failure);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 5), original().substr(fileSize - 5));
  EXPECT_TRUE(std::all_of(block.begin() + 5, block.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(BlockTest, BlockAtPositionBelowOneIsBadRecordNumber) {
  BinaryFile file = BinaryFile::open(table, "DATA.BIN");
  std::vector<std::uint8_t> block(10);
  const BlockRead read = file.readBlock(0, block);
  EXPECT_EQ(read.count, 0u);
  ASSERT_TRUE(read.failure);
  EXPECT_EQ(read.failure->number(), 63);
  // The read hands its failure back with a count of 0, while writeBlock throws the same error.
  EXPECT_EQ(raisedError([&] { file.writeBlock(0, block); }), 63);
  EXPECT_EQ(host.contents("DATA.BIN"), original());
}

}  // namespace
}  // namespace varko
