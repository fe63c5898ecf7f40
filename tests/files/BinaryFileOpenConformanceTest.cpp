// The open's later attempts: the open after a creation found the name taken, the attempts with less
// access, and the switch of a character device to raw transfer.
#include <gtest/gtest.h>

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
using Calls = std::vector<std::string>;

// One row of the tables below: the cause that the fake host reports for an attempt and the error
// number that the open must then raise.
struct Refusal {
  FileCause cause;
  int error;
};

// GoogleTest finds this overload through the type's namespace and prints the row with it when a
// case fails; without it the message would show raw bytes.
void PrintTo(const Refusal& r, std::ostream* out) {
  *out << "cause " << static_cast<int>(r.cause) << " gives " << r.error;
}

class LaterAttempt : public ::testing::Test {
 protected:
  // Gives 0 when the open succeeds, so an open that should have been refused shows up as a wrong
  // number in the comparison.
  int openError() {
    return raisedError([&] { BinaryFile::open(table, "NOTES.TXT"); });
  }

  // The table is built on a reference to the host, so the host has to be declared first: it is
  // then constructed before the table and destroyed after it.
  FaultyFiles host;
  FileTable table{host};
};

class RefusedOpenOfAnEntryThatAppeared : public LaterAttempt,
                                         public ::testing::WithParamInterface<Refusal> {};

// Something took the name between the open that found no file and the creation: the open again
// judges what is there, and its absence, or that of its directory, no longer means a missing
// name.
TEST_P(RefusedOpenOfAnEntryThatAppeared, GivesItsOwnError) {
  // The file is there from the start, but the scripted refusal makes the first open report it
  // missing. The creation then finds the name taken, which leads to the second open, the one that
  // meets the cause under test.
  host.addFile("NOTES.TXT");
  host.refuseOpen("NOTES.TXT", FileAccess::ReadWrite, FileCause::FileMissing);
  host.refuseOpenAfterCreation("NOTES.TXT", FileAccess::ReadWrite, GetParam().cause);
  EXPECT_EQ(openError(), GetParam().error);
  // The list is exact, so a second FileMissing must end with 53 here; another creation would add a
  // fourth call and could go round in circles.
  EXPECT_EQ(host.calls(), (Calls{"open NOTES.TXT rw", "create NOTES.TXT rw", "open NOTES.TXT rw"}));
  // File number 1 is the one a successful open takes, as find(1) in the tests below shows. A
  // refused open must leave neither that entry nor a handle.
  EXPECT_FALSE(table.isOpen(1));
  EXPECT_EQ(host.openHandles(), 0);
}

// LackOfAccess is not in this table because it does not end the open; it leads to one more
// attempt, which the next test follows.
INSTANTIATE_TEST_SUITE_P(Causes, RefusedOpenOfAnEntryThatAppeared,
                         ::testing::Values(Refusal{FileCause::FileMissing, 53},
                                           Refusal{FileCause::DirectoryMissing, 75},
                                           Refusal{FileCause::NoFreeHandle, 75},
                                           Refusal{FileCause::Other, 75},
                                           Refusal{FileCause::DriveNotReady, 71}));

TEST_F(LaterAttempt, EntryThatAppearedRefusedForLackOfAccessFallsBackToLessAccess) {
  host.addFile("NOTES.TXT");
  host.refuseOpen("NOTES.TXT", FileAccess::ReadWrite, FileCause::FileMissing);
  host.refuseOpenAfterCreation("NOTES.TXT", FileAccess::ReadWrite, FileCause::LackOfAccess);
  BinaryFile::open(table, "NOTES.TXT");
  EXPECT_EQ(host.calls(), (Calls{"open NOTES.TXT rw", "create NOTES.TXT rw", "open NOTES.TXT rw",
                                 "open NOTES.TXT w"}));
  // The entry records the access that was obtained, not the read-write access that was tried
  // first.
  EXPECT_EQ(table.find(1)->access, FileAccess::WriteOnly);
}

class RefusedWriteOnlyAttempt : public LaterAttempt,
                                public ::testing::WithParamInterface<Refusal> {};

// Every attempt with less access is judged like the first one.
TEST_P(RefusedWriteOnlyAttempt, IsJudgedLikeTheFirstAttempt) {
  host.addFile("NOTES.TXT");
  host.refuseOpen("NOTES.TXT", FileAccess::ReadWrite, FileCause::LackOfAccess);
  // Lack of access at the first attempt is what leads to the write-only one, and that second
  // attempt then meets the cause under test.
  host.refuseOpen("NOTES.TXT", FileAccess::WriteOnly, GetParam().cause);
  EXPECT_EQ(openError(), GetParam().error);
  // Nothing follows the second attempt: these causes end the open, so no further access is tried.
  EXPECT_EQ(host.calls(), (Calls{"open NOTES.TXT rw", "open NOTES.TXT w"}));
}

// DirectoryMissing gives 76 here but 75 in the table above, because no creation has reported the
// name as taken. FileMissing is left out since it leads to a creation, tested next.
INSTANTIATE_TEST_SUITE_P(Causes, RefusedWriteOnlyAttempt,
                         ::testing::Values(Refusal{FileCause::DirectoryMissing, 76},
                                           Refusal{FileCause::NoFreeHandle, 75},
                                           Refusal{FileCause::Other, 75},
                                           Refusal{FileCause::WriteFault, 25}));

// No file is added, so the write-only open finds nothing by itself. The creation must then ask for
// write-only access too; going back to read-write would repeat the access just refused.
TEST_F(LaterAttempt, FileMissingAtTheWriteOnlyAttemptIsCreatedWriteOnly) {
  host.refuseOpen("NOTES.TXT", FileAccess::ReadWrite, FileCause::LackOfAccess);
  BinaryFile::open(table, "NOTES.TXT");
  EXPECT_EQ(host.calls(), (Calls{"open NOTES.TXT rw", "open NOTES.TXT w", "create NOTES.TXT w"}));
  EXPECT_EQ(table.find(1)->access, FileAccess::WriteOnly);
}

// Either separator at the end counts. A file of that name and a name that does not exist both give
// 76, while a directory that is there gives 75.
TEST_F(LaterAttempt, ClosingSeparatorNamesAFolder) {
  host.addFile("NOTES.TXT").addDirectory("DATA");
  EXPECT_EQ(raisedError([&] { BinaryFile::open(table, "NOTES.TXT\\"); }), 76);
  EXPECT_EQ(raisedError([&] { BinaryFile::open(table, "NEW.TXT\\"); }), 76);
  EXPECT_EQ(raisedError([&] { BinaryFile::open(table, "DATA/"); }), 75);
  // The separator must not be dropped to create a plain file under the remaining name.
  EXPECT_FALSE(host.exists("NEW.TXT"));
  EXPECT_EQ(host.openHandles(), 0);
}

class RefusedRawTransfer : public LaterAttempt, public ::testing::WithParamInterface<Refusal> {};

// A hardware condition met while switching the device decides the error, as anywhere else.
TEST_P(RefusedRawTransfer, DropsTheDeviceWithTheErrorOfItsCause) {
  host.addCharacterDevice("NOTES.TXT");
  // The open of the device itself succeeds and the refusal comes afterwards, so there is already a
  // handle that the failing open has to give back.
  host.refuseSetRaw(GetParam().cause);
  EXPECT_EQ(openError(), GetParam().error);
  EXPECT_FALSE(table.isOpen(1));
  EXPECT_EQ(host.openHandles(), 0);
}

// Even LackOfAccess, which at an open leads to an attempt with less access, ends with 57 here.
INSTANTIATE_TEST_SUITE_P(Causes, RefusedRawTransfer,
                         ::testing::Values(Refusal{FileCause::Other, 57},
                                           Refusal{FileCause::LackOfAccess, 57},
                                           Refusal{FileCause::HardwareFailure, 57},
                                           Refusal{FileCause::DeviceNotReady, 24},
                                           Refusal{FileCause::UnknownUnit, 68},
                                           Refusal{FileCause::WriteFault, 25}));

}  // namespace
}  // namespace varko
