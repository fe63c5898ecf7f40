#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/AlignedBuffer.h"
#include "cipher/PasswordTransform.h"
#include "cipher/TransformFailure.h"
#include "files/BinaryFile.h"
#include "files/FileErrors.h"
#include "files/FileTable.h"
#include "support/fakes/FaultyFiles.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/fakes/ScriptedStops.h"

namespace varko {
namespace {

constexpr auto block = static_cast<std::int64_t>(transformBlockSize);
constexpr std::int64_t period = std::int64_t{1} << 24;

// The key bytes of positions 1 to `count`, from the reference that shares no code with the
// program: what zeros become.
std::string referenceKeyBytes(std::string_view password, std::int64_t count) {
  return test::referenceTransform(std::string(static_cast<std::size_t>(count), '\0'), password);
}

std::string xored(std::string bytes, const std::string& key) {
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= key[i];
  return bytes;
}

// Varied content that does not repeat with the key bytes' period.
std::string sampleContent(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
  return bytes;
}

class TransformFile : public ::testing::Test {
 protected:
  static constexpr const char* name = "DATA.BIN";

  void transform(const std::string& password) {
    BinaryFile file = BinaryFile::open(table, name);
    transformFile(file, keyNumberOf(password), stops);
  }
  std::string contents() const { return host.contents(name); }

  test::FaultyFiles host;
  FileTable table{host};
  test::ScriptedStops stops;
};

TEST_F(TransformFile, FileBecomesItselfXorTheKeyBytes) {
  struct Case {
    std::string password;
    std::int64_t length;
    char fill;
  };
  const Case cases[] = {
      {"", 0, 0},                                // nothing read or written
      {"", 1, 0},                                // key number 0 still reseeds: -0
      {"secret", 1, 0},                          // the key byte of the second step after the reseed
      {"secret", 1000, '\xFF'},                  // all 255 becomes the complements
      {std::string(255, '\xFF'), block + 3, 0},  // past one block
      {"\x80\x81", 2 * block, 0x5A},             // whole blocks only
  };
  for (const Case& c : cases) {
    const std::string before(static_cast<std::size_t>(c.length), c.fill);
    host.addFile(name, before);
    const std::int64_t writtenBefore = host.bytesWritten();
    transform(c.password);
    EXPECT_EQ(contents(), xored(before, referenceKeyBytes(c.password, c.length)))
        << c.password.size() << " " << c.length;
    EXPECT_EQ(host.bytesWritten() - writtenBefore, c.length);
    EXPECT_FALSE(table.isOpen(1));
    EXPECT_EQ(host.openHandles(), 0);
  }
}

TEST_F(TransformFile, SecondTransformRestoresTheFile) {
  const std::string before = sampleContent(3 * block + 17);
  host.addFile(name, before);
  transform("open sesame");
  EXPECT_NE(contents(), before);
  transform("open sesame");
  EXPECT_EQ(contents(), before);
  // The key number is a sum: another order of the same characters is the same key.
  transform("open sesame");
  transform("sesame open");
  EXPECT_EQ(contents(), before);
}

// A transform started at a position takes that position's key byte and leaves the bytes
// before it alone: a run stopped there and finished so is the whole transform.
TEST_F(TransformFile, FromAPositionOnEqualsTheRestOfTheWholeTransform) {
  const std::int64_t length = 2 * block + 4099;
  const std::string before = sampleContent(static_cast<std::size_t>(length));
  const std::string after = xored(before, referenceKeyBytes("pw", length));
  // Inside the first group, off the 64-byte groups, across a run of 2^16, at a block, the end.
  for (const std::int64_t from : std::vector<std::int64_t>{0, 1, 63, 65, 65536 - 3, 65536 + 70,
                                                           block, block + 1, length - 1, length}) {
    host.addFile(name, before);
    BinaryFile file = BinaryFile::open(table, name);
    transformFile(file, keyNumberOf("pw"), stops, from);
    const auto split = static_cast<std::size_t>(from);
    const std::string now = contents();
    EXPECT_TRUE(now.substr(0, split) == before.substr(0, split)) << from;
    EXPECT_TRUE(now.substr(split) == after.substr(split)) << from;
    EXPECT_FALSE(table.isOpen(1));
  }
}

// Stopped at a block boundary of a transform from a position, and finished from the position
// it was stopped at, the file is the whole transform.
TEST_F(TransformFile, AStopAfterAStartPositionIsAtTheBlocksCountedFromIt) {
  const std::int64_t length = 3 * block + 10;
  const std::string before = sampleContent(static_cast<std::size_t>(length));
  const std::string after = xored(before, referenceKeyBytes("pw", length));
  host.addFile(name, before);
  const std::int64_t stopped = 5 + 2 * block;
  stops.stopFrom(stopped);
  BinaryFile file = BinaryFile::open(table, name);
  transformFile(file, keyNumberOf("pw"), stops, 5);
  EXPECT_EQ(stops.calls(),
            (std::vector<std::string>{"hold DATA.BIN " + std::to_string(length), "stop? 5",
                                      "stop? " + std::to_string(5 + block),
                                      "stop? " + std::to_string(stopped), "release"}));
  EXPECT_FALSE(table.isOpen(1));

  test::ScriptedStops finishing;
  BinaryFile rest = BinaryFile::open(table, name);
  transformFile(rest, keyNumberOf("pw"), finishing, stopped);
  const std::string now = contents();
  EXPECT_TRUE(now.substr(0, 5) == before.substr(0, 5));
  EXPECT_TRUE(now.substr(5) == after.substr(5));
}

// Only the ranges change, each byte as the whole transform changes it; a request to stop is met
// where a block of a range begins, with every byte before it as the whole run leaves it.
TEST_F(TransformFile, RangesAloneBecomeWhatTheWholeTransformMakesThem) {
  struct Case {
    std::string what;
    std::vector<ByteRange> ranges;
    std::int64_t stopFrom;
    std::vector<std::int64_t> looked;  // where a request to stop was looked at
  };
  const std::int64_t length = 3 * block + 10;
  const Case cases[] = {
      {"none", {}, length + 1, {length}},
      {"the whole file", {{0, length}}, length + 1, {0, block, 2 * block, 3 * block, length}},
      {"pages here and there",
       {{4096, 8192}, {block - 10, block + 20}, {3 * block, length + 50}},
       length + 1,
       {4096, block - 10, 3 * block, length}},
      {"two blocks of a range, then stopped", {{100, 3 * block}}, 100 + block, {100, 100 + block}},
      {"stopped where the second range begins",
       {{0, 10}, {2 * block, 2 * block + 5}},
       2 * block,
       {0, 2 * block}},
  };
  const std::string before = sampleContent(static_cast<std::size_t>(length));
  const std::string after = xored(before, referenceKeyBytes("pw", length));
  for (const Case& c : cases) {
    host.addFile(name, before);
    test::ScriptedStops scripted;
    scripted.stopFrom(c.stopFrom);
    BinaryFile file = BinaryFile::open(table, name);
    transformRanges(file, keyNumberOf("pw"), scripted, c.ranges);

    std::vector<std::string> expected = {"hold DATA.BIN " + std::to_string(length)};
    for (const std::int64_t at : c.looked) expected.push_back("stop? " + std::to_string(at));
    expected.push_back("release");
    EXPECT_EQ(scripted.calls(), expected) << c.what;
    const std::int64_t reached = c.looked.back();
    std::string wanted = before;
    for (const ByteRange& range : c.ranges) {
      for (std::int64_t i = range.begin; i < std::min({range.end, length, reached}); ++i) {
        wanted[static_cast<std::size_t>(i)] = after[static_cast<std::size_t>(i)];
      }
    }
    EXPECT_TRUE(contents() == wanted) << c.what;
    EXPECT_FALSE(table.isOpen(1)) << c.what;
  }
}

// Past the generator's period the key bytes come round again, every position exactly once.
TEST_F(TransformFile, FileLongerThanThePeriodIsTransformedThroughout) {
  const std::int64_t length = period + 2 * block + 5;
  const std::string before(static_cast<std::size_t>(length), '\0');
  host.addFile(name, before);
  transform("long");
  const std::string key = referenceKeyBytes("long", length);
  const std::string after = contents();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(after == key);  // the whole file; a mismatch would print 16 MiB
  for (std::int64_t position : {period, period + 1, period + 2, period + block + 1, length}) {
    EXPECT_EQ(after[position - 1], key[(position - 1) % period]) << position;
  }
}

// A request to stop is looked at between blocks, where the file is transformed exactly up to a
// position; a transform told to stop there closes the file and then lets the request end the run.
TEST_F(TransformFile, RequestToStopIsMetAtABlockBoundaryAfterTheFileIsClosed) {
  struct Case {
    std::int64_t stopFrom;  // the first boundary that asks to stop
    std::int64_t done;      // where the transform stops
    std::vector<std::string> stops;
  };
  const std::int64_t length = 2 * block + 100;
  const std::string holding = "hold DATA.BIN " + std::to_string(length);
  const std::string atBlock = "stop? " + std::to_string(block);
  const std::string atTwoBlocks = "stop? " + std::to_string(2 * block);
  const std::string atEnd = "stop? " + std::to_string(length);
  const Case cases[] = {
      {length + 1, length, {holding, "stop? 0", atBlock, atTwoBlocks, atEnd, "release"}},
      {length, length, {holding, "stop? 0", atBlock, atTwoBlocks, atEnd, "release"}},
      {block, block, {holding, "stop? 0", atBlock, "release"}},
      {0, 0, {holding, "stop? 0", "release"}},
  };
  const std::string before = sampleContent(static_cast<std::size_t>(length));
  const std::string after = xored(before, referenceKeyBytes("pw", length));
  for (const Case& c : cases) {
    test::FaultyFiles faulty;
    FileTable files{faulty};
    test::ScriptedStops stops;
    std::vector<std::string> timeline;
    faulty.onCall([&](const std::string& call) { timeline.push_back(call); });
    stops.onCall([&](const std::string& call) { timeline.push_back(call); });
    faulty.addFile(name, before);
    stops.stopFrom(c.stopFrom);
    BinaryFile file = BinaryFile::open(files, name);
    transformFile(file, keyNumberOf("pw"), stops);

    EXPECT_EQ(stops.calls(), c.stops) << c.stopFrom;
    const auto split = static_cast<std::size_t>(c.done);
    const std::string now = faulty.contents(name);
    EXPECT_TRUE(now.substr(0, split) == after.substr(0, split)) << c.stopFrom;
    EXPECT_TRUE(now.substr(split) == before.substr(split)) << c.stopFrom;
    ASSERT_GE(timeline.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(timeline.end() - 3, timeline.end()),
              (std::vector<std::string>{"sync DATA.BIN", "close DATA.BIN", "release"}))
        << c.stopFrom;
  }
}

// After a failure every byte before the failing position holds its new value and every byte
// from it on its old one, and the failure says where that is; nothing is closed or retried.
TEST_F(TransformFile, FailureLeavesTheFileSplitAtTheFailingPosition) {
  enum class Fault { read, write, full };
  struct Case {
    Fault fault;
    std::int64_t offset;  // of the failing byte, from 0
    ErrorNumber error;
  };
  const std::int64_t length = 2 * block + 100;
  const Case cases[] = {
      {Fault::read, 0, ErrorNumber::PathFileAccessError},
      {Fault::read, block + 7, ErrorNumber::PathFileAccessError},
      {Fault::read, length - 1, ErrorNumber::PathFileAccessError},
      {Fault::write, 0, ErrorNumber::PathFileAccessError},
      {Fault::write, block, ErrorNumber::PathFileAccessError},
      {Fault::write, 2 * block + 99, ErrorNumber::PathFileAccessError},
      {Fault::full, 5, ErrorNumber::DiskFull},
      {Fault::full, block + 1, ErrorNumber::DiskFull},
  };
  const std::string before = sampleContent(static_cast<std::size_t>(length));
  const std::string after = xored(before, referenceKeyBytes("pw", length));
  for (const Case& c : cases) {
    test::FaultyFiles faulty;
    FileTable files{faulty};
    faulty.addFile(name, before);
    switch (c.fault) {
      case Fault::read:
        faulty.failReadAt(name, c.offset, FileCause::Other);
        break;
      case Fault::write:
        faulty.failWriteAt(name, c.offset, FileCause::Other);
        break;
      case Fault::full:
        faulty.fillUpAt(name, c.offset);
        break;
    }
    BinaryFile file = BinaryFile::open(files, name);
    test::ScriptedStops stops;
    try {
      transformFile(file, keyNumberOf("pw"), stops);
      ADD_FAILURE() << "no error at " << c.offset;
    } catch (const TransformFailure& failure) {
      EXPECT_EQ(failure.errorNumber(), c.error) << c.offset;
      EXPECT_EQ(failure.reached(), c.offset);
    }
    ASSERT_GE(stops.calls().size(), 2u);
    EXPECT_EQ(std::vector<std::string>(stops.calls().end() - 2, stops.calls().end()),
              (std::vector<std::string>{"failed at " + std::to_string(c.offset), "abandon"}));
    const std::string now = faulty.contents(name);
    const auto split = static_cast<std::size_t>(c.offset);
    EXPECT_TRUE(now.substr(0, split) == after.substr(0, split)) << c.offset;
    EXPECT_TRUE(now.substr(split) == before.substr(split)) << c.offset;
    // The termination closes what is still open; a full disk has taken the file out already.
    EXPECT_EQ(files.isOpen(1), c.fault != Fault::full) << c.offset;
  }
}

// The file layer in memory, changing blocks in place as a host with a mapping does: from
// `declineFrom` on it declines, and the change that reaches `failAt` stops there with `cause`.
class InPlaceFiles : public test::FaultyFiles {
 public:
  std::int64_t declineFrom = std::numeric_limits<std::int64_t>::max();
  std::int64_t failAt = std::numeric_limits<std::int64_t>::max();
  FileCause cause = FileCause::Other;
  int changes = 0;

  std::optional<HostResult<std::size_t>> changeInPlace(HostHandle handle, std::int64_t offset,
                                                       std::size_t size,
                                                       const InPlaceChange& change) override {
    if (offset >= declineFrom) return std::nullopt;
    ++changes;
    const auto end = offset + static_cast<std::int64_t>(size);
    const auto reached = static_cast<std::size_t>(std::clamp(failAt, offset, end) - offset);
    std::vector<std::uint8_t> bytes(reached);
    read(handle, offset, bytes);
    change.apply(offset, bytes);
    write(handle, offset, bytes);
    if (reached < size) return HostResult<std::size_t>{reached, cause};
    return HostResult<std::size_t>{size, std::nullopt};
  }
};

// Where the host changes blocks in place, the transform gives the same bytes, meets stop requests
// at the same boundaries and turns a change stopped short into the error of a failing transfer,
// every byte before it new and every byte from it old; where the host declines, from then on the
// blocks are read and written.
TEST(TransformInPlace, SameBytesBoundariesAndErrorsAsReadingAndWriting) {
  struct Case {
    const char* what;
    std::int64_t declineFrom;
    std::int64_t failAt;
    FileCause cause;
    std::optional<ErrorNumber> error;
    int changes;
  };
  constexpr auto never = std::numeric_limits<std::int64_t>::max();
  const std::int64_t length = 3 * block + 100;
  const Case cases[] = {
      {"in place throughout", never, never, FileCause::Other, std::nullopt, 4},
      {"declined from the second block", block, never, FileCause::Other, std::nullopt, 1},
      {"declined from the start", 0, never, FileCause::Other, std::nullopt, 0},
      {"the file shortened meanwhile", never, block + 4096, FileCause::Other,
       ErrorNumber::PathFileAccessError, 2},
      {"the medium failing", never, 2 * block + 17, FileCause::HardwareFailure,
       ErrorNumber::DeviceIoError, 3},
      {"no room on the medium", never, block + 5, FileCause::MediumFull, ErrorNumber::DiskFull, 2},
  };
  const std::string before = sampleContent(static_cast<std::size_t>(length));
  const std::string after = xored(before, referenceKeyBytes("pw", length));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InPlaceFiles host;
    host.declineFrom = c.declineFrom;
    host.failAt = c.failAt;
    host.cause = c.cause;
    FileTable table{host};
    test::ScriptedStops stops;
    host.addFile("DATA.BIN", before);
    BinaryFile file = BinaryFile::open(table, "DATA.BIN");
    std::optional<ErrorNumber> error;
    try {
      transformFile(file, keyNumberOf("pw"), stops);
    } catch (const RunError& raised) {
      error = raised.errorNumber();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(host.changes, c.changes);
    // The termination closes what is still open; a full medium has taken the file out already.
    EXPECT_EQ(table.isOpen(1), c.error && c.error != ErrorNumber::DiskFull);
    const auto split = static_cast<std::size_t>(std::min(c.failAt, length));
    const std::string now = host.contents("DATA.BIN");
    EXPECT_TRUE(now.substr(0, split) == after.substr(0, split));
    EXPECT_TRUE(now.substr(split) == before.substr(split));
    // The hold and the boundaries up to the last block begun, then the end.
    std::vector<std::string> expected = {"hold DATA.BIN " + std::to_string(length)};
    const int boundaries = c.error ? c.changes : 5;
    for (int i = 0; i < boundaries; ++i) {
      expected.push_back("stop? " + std::to_string(std::min(i * block, length)));
    }
    // A failure says where it left the file, as a stop there would.
    if (c.error) expected.push_back("failed at " + std::to_string(c.failAt));
    expected.emplace_back(c.error ? "abandon" : "release");
    EXPECT_EQ(stops.calls(), expected);
  }
}

// A file of zeros too large to hold, whose writes are only counted and sampled, and whose
// transfers are checked for buffers on a page boundary.
class LargeZeroFile : public HostFiles {
 public:
  LargeZeroFile(std::int64_t length, std::vector<std::int64_t> sampledOffsets) : length_(length) {
    for (const std::int64_t offset : sampledOffsets) samples[offset] = std::nullopt;
  }

  HostResult<HostHandle> open(const std::string&, FileAccess) override { return {3, {}}; }
  HostResult<HostHandle> create(const std::string&, FileAccess) override {
    return {-1, FileCause::Other};
  }
  HostResult<HostHandle> createBeside(const std::string&, HostHandle) override {
    return {-1, FileCause::Other};
  }
  std::optional<FileCause> putInPlace(HostHandle, const std::string&, bool) override {
    return FileCause::Other;
  }
  HostResult<HostHandle> openStandardOutput() override { return {-1, FileCause::Other}; }
  std::optional<FileCause> sync(HostHandle) override { return std::nullopt; }
  std::optional<FileCause> close(HostHandle) override { return std::nullopt; }
  HostResult<std::size_t> read(HostHandle, std::int64_t offset,
                               std::span<std::uint8_t> into) override {
    countTransfer(into.data());
    if (offset >= length_) return {0, {}};
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(length_ - offset, into.size()));
    std::memset(into.data(), 0, count);
    return {count, {}};
  }
  HostResult<std::size_t> write(HostHandle, std::int64_t offset,
                                std::span<const std::uint8_t> bytes) override {
    countTransfer(bytes.data());
    if (offset != writtenUpTo) return {0, FileCause::Other};  // only straight through
    const auto end = offset + static_cast<std::int64_t>(bytes.size());
    for (auto sample = samples.lower_bound(offset); sample != samples.end() && sample->first < end;
         ++sample) {
      sample->second = bytes[static_cast<std::size_t>(sample->first - offset)];
    }
    writtenUpTo = end;
    return {bytes.size(), {}};
  }
  HostResult<std::int64_t> length(HostHandle) override { return {length_, {}}; }
  bool isCharacterDevice(HostHandle) override { return false; }
  std::optional<FileCause> setRaw(HostHandle) override { return std::nullopt; }
  HostResult<std::string> hostNameIn(const std::string&, std::string_view component) override {
    return {std::string(component), {}};
  }
  HostAnswer<FileIdentity> identify(const std::string&) override { return {{}, "unused"}; }
  HostAnswer<std::size_t> readStart(const std::string&, std::span<std::uint8_t>) override {
    return {0, "unused"};
  }

  std::int64_t writtenUpTo = 0;
  std::map<std::int64_t, std::optional<std::uint8_t>> samples;
  int transfers = 0;
  int unalignedTransfers = 0;

 private:
  void countTransfer(const std::uint8_t* buffer) {
    ++transfers;
    if (reinterpret_cast<std::uintptr_t>(buffer) % AlignedBuffer::alignment != 0) {
      ++unalignedTransfers;
    }
  }

  std::int64_t length_;
};

// Lengths and positions beyond 32 bits: a file of 2 GiB and more is transformed to its end.
TEST(TransformLargeFile, EveryPositionPastTwoGibibytesIsWritten) {
  const std::int64_t length = (std::int64_t{1} << 31) + 5;
  const std::vector<std::int64_t> offsets = {0, period, (std::int64_t{1} << 31) - 1,
                                             std::int64_t{1} << 31, length - 1};
  LargeZeroFile host(length, offsets);
  FileTable table{host};
  BinaryFile file = BinaryFile::open(table, "LARGE.BIN");
  test::ScriptedStops stops;
  transformFile(file, keyNumberOf("big"), stops);

  EXPECT_EQ(host.writtenUpTo, length);
  const std::string key = referenceKeyBytes("big", period);
  for (const std::int64_t offset : offsets) {
    ASSERT_TRUE(host.samples[offset].has_value()) << offset;
    EXPECT_EQ(*host.samples[offset], static_cast<std::uint8_t>(key[offset % period])) << offset;
  }
}

// The kernel's copies into and out of a buffer that begins a few bytes past a page boundary run
// several times slower: every block goes through a buffer on a page boundary.
TEST(TransformBlocks, EveryTransferUsesAPageAlignedBuffer) {
  const std::int64_t length = 3 * block + 5;
  LargeZeroFile host(length, {});
  FileTable table{host};
  BinaryFile file = BinaryFile::open(table, "DATA.BIN");
  test::ScriptedStops stops;
  transformFile(file, keyNumberOf("aligned"), stops);

  EXPECT_EQ(host.writtenUpTo, length);
  EXPECT_EQ(host.transfers, 8);  // a read and a write per block
  EXPECT_EQ(host.unalignedTransfers, 0);
}

}  // namespace
}  // namespace varko
