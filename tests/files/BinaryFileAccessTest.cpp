/*
 * Exercises single-byte access, length and closing of a BinaryFile against a fake host that can be
 * told to fail. The file is opened through a FileTable, which keeps it under a number until it is
 * closed, so the tests look at the raised error, the table and the host's open handles together.
 * Most failing transfers leave the file open, while a full medium or a failed close takes it out
 * of the table.
 */
#include <gtest/gtest.h>

#include <source_location>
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

class AccessTest : public ::testing::Test {
 protected:
  BinaryFile openNotes(std::string_view bytes = "abc") {
    host.addFile("NOTES.TXT", bytes);
    return BinaryFile::open(table, "NOTES.TXT");
  }

  // Declared before the table, which is built on it and so has to be destroyed first.
  FaultyFiles host;
  FileTable table{host};
};

TEST_F(AccessTest, PositionBelowOneIsBadRecordNumberEvenWhenClosed) {
  BinaryFile file = openNotes();
  for (const std::int64_t position : {0, -1}) {
    EXPECT_EQ(raisedError([&] { file.readByte(position); }), 63);
    EXPECT_EQ(raisedError([&] { file.writeByte(position, 0); }), 63);
  }
  file.close();
  // The position is checked before the file is looked up: on the closed file position 0 still
  // gives 63, and only a valid position gets as far as 52.
  EXPECT_EQ(raisedError([&] { file.readByte(0); }), 63);
  EXPECT_EQ(raisedError([&] { file.readByte(1); }), 52);
  EXPECT_EQ(host.contents("NOTES.TXT"), "abc");
}

// Positions count from 1, so the three bytes of "abc" are at 1 to 3 and position 4 is the first
// one past the end. Reading there is no error.
TEST_F(AccessTest, ReadAtOrPastTheEndGivesZero) {
  BinaryFile file = openNotes();
  EXPECT_EQ(file.readByte(3), 'c');
  EXPECT_EQ(file.readByte(4), 0);
  EXPECT_EQ(file.readByte(1000), 0);
}

TEST_F(AccessTest, WriteReachesTheFileAtOnce) {
  BinaryFile file = openNotes();
  file.writeByte(2, 'X');
  EXPECT_EQ(host.contents("NOTES.TXT"), "aXc");
  file.writeByte(5, 'Z');
  // Writing at 5 in a file of three bytes leaves a gap at 4 that reads as zero. The explicit
  // length 5 keeps the string from ending at that zero.
  EXPECT_EQ(host.contents("NOTES.TXT"), std::string("aXc\0Z", 5));
  EXPECT_EQ(file.length(), 5);
}

TEST_F(AccessTest, FullMediumClosesTheFileBeforeDiskFull) {
  BinaryFile file = openNotes();
  host.fillUpAt("NOTES.TXT", 0);
  EXPECT_EQ(raisedError([&] { file.writeByte(1, 'x'); }), 61);
  EXPECT_FALSE(table.isOpen(1));
  EXPECT_EQ(host.openHandles(), 0);
  // The failed write has already closed the file, so both ways of closing find nothing to do and
  // must not raise; an exception here would fail the test.
  closeAllFiles(table);
  file.close();
  EXPECT_EQ(host.contents("NOTES.TXT"), "abc");
}

struct TransferRefusal {
  FileCause cause;
  int error;
};

class RefusedTransfer : public AccessTest, public ::testing::WithParamInterface<TransferRefusal> {};

TEST_P(RefusedTransfer, GivesTheErrorOfItsCauseAndKeepsTheFileOpen) {
  BinaryFile file = openNotes();
  // The host counts offsets from 0 and the file counts positions from 1: offset 0 fails the read
  // at position 1, offset 1 the write at position 2.
  host.failReadAt("NOTES.TXT", 0, GetParam().cause);
  host.failWriteAt("NOTES.TXT", 1, GetParam().cause);
  EXPECT_EQ(raisedError([&] { file.readByte(1); }), GetParam().error);
  EXPECT_EQ(raisedError([&] { file.writeByte(2, 'x'); }), GetParam().error);
  EXPECT_TRUE(table.isOpen(1));
  EXPECT_EQ(host.contents("NOTES.TXT"), "abc");
}

INSTANTIATE_TEST_SUITE_P(Causes, RefusedTransfer,
                         ::testing::Values(TransferRefusal{FileCause::Other, 75},
                                           TransferRefusal{FileCause::LackOfAccess, 75},
                                           TransferRefusal{FileCause::SharingViolation, 70},
                                           TransferRefusal{FileCause::LockViolation, 70},
                                           TransferRefusal{FileCause::WriteProtected, 70},
                                           TransferRefusal{FileCause::WriteFault, 25},
                                           TransferRefusal{FileCause::HardwareFailure, 57}));

// FileCause::Other gives 63 here, though the same cause gives 75 when a byte is read or written.
TEST_F(AccessTest, RefusedLengthIsBadRecordNumberUnlessTheHardwareFailed) {
  BinaryFile file = openNotes();
  host.refuseLength(FileCause::Other);
  EXPECT_EQ(raisedError([&] { file.length(); }), 63);
  host.refuseLength(FileCause::DriveNotReady);
  EXPECT_EQ(raisedError([&] { file.length(); }), 71);
}

TEST_F(AccessTest, DiskFileIsSyncedBeforeItIsClosedDeviceIsNot) {
  BinaryFile file = openNotes();
  host.addCharacterDevice("CON.TXT");
  file.close();
  // The returned object is dropped at once, but the file stays open in the table until
  // closeAllFiles closes it.
  BinaryFile::open(table, "CON.TXT");
  closeAllFiles(table);
  EXPECT_EQ(host.calls(),
            (std::vector<std::string>{"open NOTES.TXT rw", "sync NOTES.TXT", "close NOTES.TXT",
                                      "open CON.TXT rw", "close CON.TXT"}));
}

struct RefusedSync {
  FileCause cause;
  int error;
};

class RefusedSyncTest : public AccessTest, public ::testing::WithParamInterface<RefusedSync> {};

// The bytes are not known to be on the medium: the close fails like a write that failed, with
// the file closed all the same, so that nothing is left to close at the end of the run.
TEST_P(RefusedSyncTest, IsRaisedByTheCloseOnceTheFileIsClosed) {
  // Both ways of closing must behave alike. Number 1 is free again for the second round because
  // the first one removed the file despite the error.
  for (const bool allFiles : {false, true}) {
    BinaryFile file = openNotes();
    host.refuseSync(GetParam().cause);
    EXPECT_EQ(raisedError([&] { allFiles ? closeAllFiles(table) : file.close(); }),
              GetParam().error);
    EXPECT_FALSE(table.isOpen(1));
    EXPECT_EQ(host.openHandles(), 0);
    // raisedError gives 0 when nothing is raised. A second close must not sync again or repeat the
    // error.
    EXPECT_EQ(raisedError([&] { closeAllFiles(table); }), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Causes, RefusedSyncTest,
                         ::testing::Values(RefusedSync{FileCause::HardwareFailure, 57},
                                           RefusedSync{FileCause::MediumFull, 61},
                                           RefusedSync{FileCause::WriteProtected, 70},
                                           RefusedSync{FileCause::Other, 75}));

// After the refused close the entry is gone, so closing again by either way is quiet instead of
// raising 75 a second time.
TEST_F(AccessTest, RefusedCloseTakesTheFileOutOfTheTableFirst) {
  BinaryFile file = openNotes();
  host.refuseClose(FileCause::Other);
  EXPECT_EQ(raisedError([&] { file.close(); }), 75);
  EXPECT_FALSE(table.isOpen(1));
  EXPECT_EQ(raisedError([&] { file.close(); }), 0);
  EXPECT_EQ(raisedError([&] { closeAllFiles(table); }), 0);
}

// The cause that gives 75 for a disk file gives 57 for a device.
TEST_F(AccessTest, RefusedCloseOfADeviceIsDeviceIoError) {
  host.addCharacterDevice("CON.TXT");
  BinaryFile::open(table, "CON.TXT");
  host.refuseClose(FileCause::Other);
  EXPECT_EQ(raisedError([&] { closeAllFiles(table); }), 57);
  EXPECT_FALSE(table.isOpen(1));
}

TEST_F(AccessTest, CloseAllFilesClosesWhatIsOpen) {
  openNotes();
  closeAllFiles(table);
  EXPECT_FALSE(table.isOpen(1));
  EXPECT_EQ(host.openHandles(), 0);
  closeAllFiles(table);
}

TEST_F(AccessTest, ErrorsCarryTheLocationOfTheFailingCall) {
  BinaryFile file = openNotes();
  // Taken on separate lines so that the two locations differ, which the last check relies on.
  // Passed explicitly, they stand for the places of the failing calls.
  const std::source_location readCall = std::source_location::current();
  const std::source_location writeCall = std::source_location::current();
  try {
    file.readByte(0, readCall);
    FAIL();
  } catch (const RunError& error) {
    EXPECT_EQ(error.location(), ErrorLocation::of(readCall));
  }
  try {
    file.writeByte(0, 0, writeCall);
    FAIL();
  } catch (const RunError& error) {
    EXPECT_EQ(error.location(), ErrorLocation::of(writeCall));
    EXPECT_NE(error.location(), ErrorLocation::of(readCall));
  }
}

}  // namespace
}  // namespace varko
