// The one pass of -o: each block of the input read, transformed and written to the new file,
// which is put in place only once whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cipher/KeyBytes.h"
#include "cipher/TransformInto.h"
#include "files/BinaryFile.h"
#include "files/FileTable.h"
#include "support/fakes/FaultyFiles.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/fakes/ScriptedStops.h"
#include "support/fixtures/RaisedError.h"

namespace varko {
namespace {

using test::raisedError;
using Calls = std::vector<std::string>;

// File positions are signed 64-bit numbers here, so the block size is converted once and the sums
// below mix no signed and unsigned values.
constexpr auto block = static_cast<std::int64_t>(transformBlockSize);
// Two whole blocks and a short third one of 100 bytes, so a pass meets boundaries inside the file
// and ends on a block that is not full.
constexpr std::int64_t length = 2 * block + 100;

// The product alone repeats every 256 bytes; i / 251 shifts it, so neighbouring stretches differ
// and a block written to the wrong place shows. Byte 0 is 0 and byte 256 is 1.
std::string sampleContent(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
  return bytes;
}

// The order of these constants matters: the next one is computed from this one, and constants of
// one source file are initialised from top to bottom.
const std::string before = sampleContent(static_cast<std::size_t>(length));
const std::string after = test::referenceTransform(before, "pw");
const KeyBytes keyBytes(seededBy(keyNumberOf("pw")), KeyBytes::runLength);

// The fixture's destructor does not close files, so a test that leaves the output unfinished can
// look at the table first and close it itself.
class TransformInto : public ::testing::Test {
 protected:
  TransformInto() { host.addFile("IN", before); }

  // -o OUT from IN under "pw", the bytes before `from` only copied; the error raised, or 0.
  int transformInto(std::int64_t from = 0) {
    // Both BinaryFile objects end with this lambda, but the table keeps an unfinished file open
    // under its number, which the stop test relies on.
    return raisedError([&] {
      BinaryFile input = *BinaryFile::openHostPath(table, 1, "IN", FileAccess::ReadOnly).file;
      BinaryFile output = *BinaryFile::createOutput(table, 2, "OUT", input, false).file;
      transformFileInto(input, output, keyBytes, stops, from);
    });
  }

  // Declared before the table, which is built on it and so must be destroyed first.
  test::FaultyFiles host;
  FileTable table{host};
  test::ScriptedStops stops;
};

TEST_F(TransformInto, OutputIsTheTransformOfTheInputFromThePositionOn) {
  // The start, two places inside the first block, an exact boundary, a place inside the second
  // block, and the end, where everything is copied and nothing transformed.
  for (const std::int64_t from : std::vector<std::int64_t>{0, 1, 65, block, block + 7, length}) {
    // Fresh files for each position, so that no OUT from the round before is in the way.
    test::FaultyFiles files;
    FileTable opened{files};
    files.addFile("IN", before);
    BinaryFile input = *BinaryFile::openHostPath(opened, 1, "IN", FileAccess::ReadOnly).file;
    BinaryFile output = *BinaryFile::createOutput(opened, 2, "OUT", input, false).file;
    transformFileInto(input, output, keyBytes, stops, from);
    // The expected bytes come from a transform begun at byte 0, so a match from here on shows that
    // a byte's change depends on its place in the file, not on where the pass began.
    const auto split = static_cast<std::size_t>(from);
    const std::string now = files.contents("OUT");
    EXPECT_EQ(now.size(), before.size()) << from;
    EXPECT_TRUE(now.substr(0, split) == before.substr(0, split)) << from;
    EXPECT_TRUE(now.substr(split) == after.substr(split)) << from;
    EXPECT_EQ(files.contents("IN"), before);
    EXPECT_EQ(files.openHandles(), 0);
  }
}

// The output is in place before a request that was held ends the run; the progress counts the
// bytes from the position on.
TEST_F(TransformInto, OutputIsInPlaceBeforeTheRequestsAreReleased) {
  // Both fakes write to one list, which makes the order between file calls and stop requests
  // visible.
  std::vector<std::string> timeline;
  host.onCall([&](const std::string& call) { timeline.push_back(call); });
  stops.onCall([&](const std::string& call) { timeline.push_back(call); });
  // The four positions asked about below are the boundaries 0, block, 2 * block and length, each
  // raised to at least the start: 0 and block both become block + 7.
  EXPECT_EQ(transformInto(block + 7), 0);
  EXPECT_EQ(stops.calls(),
            (Calls{"hold IN " + std::to_string(length), "stop? " + std::to_string(block + 7),
                   "stop? " + std::to_string(block + 7), "stop? " + std::to_string(2 * block),
                   "stop? " + std::to_string(length), "release"}));
  // The output is synced under its temporary name before it takes the final one, and the release
  // comes after both files are closed.
  EXPECT_EQ(Calls(timeline.end() - 7, timeline.end()),
            (Calls{"stop? " + std::to_string(length), "sync OUT~", "place OUT~ as OUT", "close OUT",
                   "sync IN", "close IN", "release"}));
}

// A stop is not an error: the pass returns normally and releases the requests, but OUT~ is neither
// placed nor closed. Closing the table then removes it.
TEST_F(TransformInto, StopAtABoundaryLeavesTheOutputUnfinishedForTheEnd) {
  stops.stopFrom(block);
  EXPECT_EQ(transformInto(), 0);
  EXPECT_EQ(stops.calls().back(), "release");
  EXPECT_TRUE(table.isOpen(2));
  closeAllFiles(table);
  EXPECT_FALSE(host.exists("OUT"));
  EXPECT_FALSE(host.exists("OUT~"));
  EXPECT_EQ(host.contents("IN"), before);
}

TEST_F(TransformInto, FailureLeavesNothingOnceTheFilesAreClosed) {
  enum class Fault { read, write, full, sync };
  struct Case {
    Fault fault;
    int error;
  };
  // Each fault is paired with the error number it must raise; a full disk gives 61 whether a write
  // or the final sync meets it.
  for (const Case c : {Case{Fault::read, 57}, Case{Fault::write, 75}, Case{Fault::full, 61},
                       Case{Fault::sync, 61}}) {
    test::FaultyFiles files;
    FileTable opened{files};
    test::ScriptedStops held;
    files.addFile("IN", before);
    switch (c.fault) {
      case Fault::read:
        // One byte into the second block, so the first has already gone through when the fault
        // strikes.
        files.failReadAt("IN", block + 1, FileCause::HardwareFailure);
        break;
      case Fault::write:
        files.failWriteAt("OUT~", block + 1, FileCause::Other);
        break;
      case Fault::full:
        files.fillUpAt("OUT~", block + 1);
        break;
      case Fault::sync:
        // The sync comes after the last write, so this case fails with all bytes written and still
        // must not leave an output.
        files.refuseSync(FileCause::MediumFull);
        break;
    }
    const int error = raisedError([&] {
      BinaryFile input = *BinaryFile::openHostPath(opened, 1, "IN", FileAccess::ReadOnly).file;
      BinaryFile output = *BinaryFile::createOutput(opened, 2, "OUT", input, false).file;
      transformFileInto(input, output, keyBytes, held);
    });
    EXPECT_EQ(error, c.error);
    // A failed pass ends with "abandon", where a finished or stopped one ends with "release".
    EXPECT_EQ(held.calls().back(), "abandon");
    // Closing may raise an error of its own; it is caught and dropped here so that the checks on
    // what remains still run.
    raisedError([&] { closeAllFiles(opened); });
    EXPECT_FALSE(files.exists("OUT")) << c.error;
    EXPECT_FALSE(files.exists("OUT~")) << c.error;
    EXPECT_EQ(files.openHandles(), 0);
    EXPECT_EQ(files.contents("IN"), before);
  }
}

}  // namespace
}  // namespace varko
