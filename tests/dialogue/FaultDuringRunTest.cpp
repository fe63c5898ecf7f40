// Faults of the data file in the middle of whole runs: the report of each, the bytes that the
// run leaves, and the file closed before the key wait.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cipher/PasswordTransform.h"
#include "cipher/TransformFailure.h"
#include "errors/RunError.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/fakes/ReportPattern.h"
#include "support/fixtures/RunFixture.h"

namespace varko {
namespace {

using test::WholeRun;
using Timeline = std::vector<std::string>;

// Three blocks of the transform; the faults lie in the middle of the file, in the second block.
constexpr std::int64_t fileSize = 2 * static_cast<std::int64_t>(transformBlockSize) + 100;
// Not on a block boundary, so the bytes of the second block that lie before the fault have to be
// written as well, and the position reported must be exact to the byte.
constexpr std::int64_t faultOffset = static_cast<std::int64_t>(transformBlockSize) + 777;

// The bytes run 3, 10, 17 and so on, cut to eight bits. As 7 is odd, each of the 256 values occurs
// once in every 256 bytes, so a shifted or skipped byte shows. Built on first use and then shared.
const std::string& original() {
  static const std::string bytes = [] {
    std::string made(static_cast<std::size_t>(fileSize), '\0');
    for (std::size_t i = 0; i < made.size(); ++i) made[i] = static_cast<char>(i * 7 + 3);
    return made;
  }();
  return bytes;
}

// The password must be the one typed in the transform test, or the expected contents do not match.
const std::string& whollyTransformed() {
  static const std::string bytes = test::referenceTransform(original(), "pw");
  return bytes;
}

// The order matters: PrintTo uses the value as an index into its list of names.
enum class Operation { Read, Write, FullMedium, Length, Sync, Close };

// The error is the number the run must report for this cause at this operation.
struct Fault {
  Operation operation;
  FileCause cause;
  int error;
};

void PrintTo(const Fault& f, std::ostream* out) {
  constexpr const char* names[] = {"read", "write", "full medium", "length", "sync", "close"};
  *out << names[static_cast<int>(f.operation)] << " cause " << static_cast<int>(f.cause)
       << " gives " << f.error;
}

// New bytes before the failing position, old ones from it on.
std::string leftBy(Operation operation) {
  switch (operation) {
    case Operation::Read:
    case Operation::Write:
    case Operation::FullMedium: {
      const auto prefix = static_cast<std::size_t>(faultOffset);
      return whollyTransformed().substr(0, prefix) + original().substr(prefix);
    }
    // The length is asked for before any byte is changed, so a refusal leaves the file as it was.
    case Operation::Length:
      return original();
    // By the sync and the close the transform has written its last byte.
    case Operation::Sync:
    case Operation::Close:
      return whollyTransformed();
  }
  // Reached only by a value outside the enumerators.
  return {};
}

// Must run before the run starts. A full medium takes no cause, so the cause in such a Fault has
// no effect.
void inject(test::FaultyFiles& files, const Fault& fault) {
  switch (fault.operation) {
    case Operation::Read:
      files.failReadAt("DATA.BIN", faultOffset, fault.cause);
      break;
    case Operation::Write:
      files.failWriteAt("DATA.BIN", faultOffset, fault.cause);
      break;
    case Operation::FullMedium:
      files.fillUpAt("DATA.BIN", faultOffset);
      break;
    case Operation::Length:
      files.refuseLength(fault.cause);
      break;
    case Operation::Sync:
      files.refuseSync(fault.cause);
      break;
    case Operation::Close:
      files.refuseClose(fault.cause);
      break;
  }
}

class FaultDuringTheTransform : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultDuringTheTransform, IsReportedAndLeavesTheFileClosedBeforeTheKeyWait) {
  WholeRun run;
  run.files.addFile("DATA.BIN", original());
  inject(run.files, GetParam());
  // The name is typed in lower case and the file is still found as DATA.BIN. The z comes last and
  // answers the key wait.
  run.keys.type("data.bin\r").pause().type("ep").pause().type("pw\r").pause().type("z");
  run.keys.failWhenExhausted();

  EXPECT_EQ(run.go(), ExitStatus::Failure);
  const std::string message(messageOf(GetParam().error));
  EXPECT_THAT(run.row(4), ::testing::MatchesRegex(test::reportPattern(message)));
  EXPECT_EQ(run.row(5), "");
  EXPECT_EQ(run.row(6), "Hit any key to return to system");
  // Compared with == inside EXPECT_TRUE, so a mismatch prints the line below and not two whole
  // files.
  EXPECT_TRUE(run.files.contents("DATA.BIN") == leftBy(GetParam().operation))
      << "the file does not hold the new bytes before the fault and the old ones after it";
  // A file left part transformed is named with the byte reached, for the line that says how to
  // finish it once the terminal is given back.
  const std::optional<TransformFailure>& part = run.outcome.partTransformed;
  const Operation operation = GetParam().operation;
  // A length fault has changed nothing, and a sync or close fault comes after the whole file was
  // changed, so neither leaves a part to name.
  const bool partWay = operation == Operation::Read || operation == Operation::Write ||
                       operation == Operation::FullMedium;
  // Stops the test when the optional is missing, before it is dereferenced below.
  ASSERT_EQ(part.has_value(), partWay);
  if (partWay) {
    EXPECT_EQ(part->file(), "DATA.BIN");
    EXPECT_EQ(part->reached(), faultOffset);
    EXPECT_EQ(part->length(), fileSize);
  }

  // The last host call closes the file; only then the key wait discards and reads.
  const Timeline& timeline = run.timeline;
  // Without three entries the iterator arithmetic below would leave the vector.
  ASSERT_GE(timeline.size(), 3u);
  EXPECT_EQ(Timeline(timeline.end() - 3, timeline.end()),
            (Timeline{"close DATA.BIN", "discard", "key"}));
  EXPECT_EQ(run.files.openHandles(), 0);
  EXPECT_FALSE(run.table.isOpen(1));
}

// The operation counts as well as the cause: Other gives 75 for a read, write or close but 63 for
// the length, while HardwareFailure gives 57 for a read, a sync or a close alike. A full medium
// gives 61 both in the middle of writing and at the sync.
INSTANTIATE_TEST_SUITE_P(Faults, FaultDuringTheTransform,
                         ::testing::Values(Fault{Operation::Read, FileCause::HardwareFailure, 57},
                                           Fault{Operation::Read, FileCause::SharingViolation, 70},
                                           Fault{Operation::Read, FileCause::Other, 75},
                                           Fault{Operation::Read, FileCause::DriveNotReady, 71},
                                           Fault{Operation::Write, FileCause::LockViolation, 70},
                                           Fault{Operation::Write, FileCause::Other, 75},
                                           Fault{Operation::Write, FileCause::WriteFault, 25},
                                           Fault{Operation::Write, FileCause::UnknownMedium, 72},
                                           Fault{Operation::FullMedium, FileCause::Other, 61},
                                           Fault{Operation::Length, FileCause::Other, 63},
                                           Fault{Operation::Length, FileCause::DriveNotReady, 71},
                                           Fault{Operation::Sync, FileCause::HardwareFailure, 57},
                                           Fault{Operation::Sync, FileCause::MediumFull, 61},
                                           Fault{Operation::Close, FileCause::Other, 75},
                                           Fault{Operation::Close, FileCause::LockViolation, 70},
                                           Fault{Operation::Close, FileCause::HardwareFailure,
                                                 57}));

TEST(BreakDuringTheRun, ClosesTheOpenFileBetweenBreakAndTheKeyWait) {
  WholeRun run;
  run.files.addFile("NOTES.TXT", "abc");
  // The byte 3 in the middle of the password breaks the run. The escape ends before x because x is
  // no hexadecimal digit. The first discard drops x and y, and z answers the key wait.
  run.keys.type("notes\r").pause().type("ep").pause().type("sec\x03xy").pause().type("z");
  run.keys.failWhenExhausted();

  EXPECT_EQ(run.go(), ExitStatus::Break);
  // The typed letters s, e and c do not appear on the screen.
  EXPECT_EQ(run.row(2), "  Enter a password : *Break*");
  EXPECT_EQ(run.row(3), "Hit any key to return to system");
  const Timeline& timeline = run.timeline;
  ASSERT_GE(timeline.size(), 6u);
  // The first key is the read that met the break. The file is synced and closed between the two
  // discards.
  EXPECT_EQ(Timeline(timeline.end() - 6, timeline.end()),
            (Timeline{"key", "discard", "sync NOTES.TXT", "close NOTES.TXT", "discard", "key"}));
  EXPECT_EQ(run.keys.remaining(), 0u);
  // The break came before the password was complete, so no byte was transformed.
  EXPECT_EQ(run.files.contents("NOTES.TXT"), "abc");
}

}  // namespace
}  // namespace varko
