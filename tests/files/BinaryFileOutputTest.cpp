// A new file of the command line: made beside the path it is to have, put there only by its own
// close once its bytes are on the medium, removed by every other end.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// A view of the text's own bytes without a copy, so the text must outlive the span; the string
// literals passed below do.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

constexpr int inputNumber = 1;
constexpr int outputNumber = 2;

// IN, with permissions 0600, serves as the model whose permissions the new file takes over.
class OutputTest : public ::testing::Test {
 protected:
  OutputTest() { host.addDirectory("d").addFile("IN", "input").setPermissions("IN", 0600); }

  // Opens IN and creates d/OUT after it. Both results are dereferenced unchecked, so this is for
  // tests in which neither step is refused.
  BinaryFile createOutput(bool replace = false) {
    input.emplace(*BinaryFile::openHostPath(table, inputNumber, "IN", FileAccess::ReadOnly).file);
    HostPathOpening output =
        BinaryFile::createOutput(table, outputNumber, "d/OUT", *input, replace);
    return *output.file;
  }
  // The calls from the creation of the new file on.
  Calls callsOfTheOutput() const {
    // The first call is the open of IN that createOutput makes, so it is skipped; the list must
    // hold at least that one.
    const Calls& all = host.calls();
    return Calls(all.begin() + 1, all.end());
  }

  FaultyFiles host;
  FileTable table{host};
  std::optional<BinaryFile> input;
};

TEST_F(OutputTest, IsPutInPlaceByItsCloseOnceSyncedWithThePermissionsOfItsModel) {
  BinaryFile output = createOutput();
  output.writeBlock(1, bytesOf("new"));
  // Until the close the bytes stand under d/OUT~, and nobody looking for d/OUT finds a
  // half-written file.
  EXPECT_FALSE(host.exists("d/OUT"));
  output.close();
  // The sync has to come before the placement, or the final name could stand for bytes not yet on
  // the medium. The handle is closed last, by then under the new name.
  EXPECT_EQ(callsOfTheOutput(),
            (Calls{"create d/OUT~ rw", "sync d/OUT~", "place d/OUT~ as d/OUT", "close d/OUT"}));
  EXPECT_EQ(host.contents("d/OUT"), "new");
  EXPECT_EQ(host.permissionsOf("d/OUT"), 0600u);
  EXPECT_FALSE(host.exists("d/OUT~"));
}

// An unfinished file is not worth a sync: the ends of a run take it away at once.
TEST_F(OutputTest, EveryOtherEndRemovesItUnsynced) {
  BinaryFile output = createOutput();
  output.writeBlock(1, bytesOf("part"));
  closeAllFiles(table);
  // IN, an ordinary file, is still synced before its close. The new file is just closed, and its
  // temporary name goes with it.
  EXPECT_EQ(callsOfTheOutput(), (Calls{"create d/OUT~ rw", "sync IN", "close IN", "close d/OUT~"}));
  EXPECT_FALSE(host.exists("d/OUT"));
  EXPECT_FALSE(host.exists("d/OUT~"));
  EXPECT_EQ(host.contents("IN"), "input");
}

TEST_F(OutputTest, FileThereIsReplacedOnlyWhenAsked) {
  for (const bool replace : {false, true}) {
    // Each round starts from the old contents again.
    host.addFile("d/OUT", "old");
    BinaryFile output = createOutput(replace);
    output.writeBlock(1, bytesOf("new"));
    // An existing file is no obstacle to the creation; it is the close that raises 58 when
    // replacing was not asked for.
    EXPECT_EQ(raisedError([&] { output.close(); }), replace ? 0 : 58) << replace;
    EXPECT_EQ(host.contents("d/OUT"), replace ? "new" : "old");
    EXPECT_FALSE(host.exists("d/OUT~"));
    // Frees file number 1, which the next round opens again.
    input->close();
  }
}

// One step of the close to refuse: refuse points to a captureless lambda that scripts the fake,
// and name also becomes the name of the test.
struct Refusal {
  const char* name;
  void (*refuse)(FaultyFiles&);
  int error;
};

void PrintTo(const Refusal& r, std::ostream* out) {
  *out << r.name;
}

class RefusedClose : public OutputTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedClose, RemovesTheFileAndRaisesTheError) {
  BinaryFile output = createOutput();
  output.writeBlock(1, bytesOf("new"));
  // Scripted after the creation and the write, so that the close is what meets the refusal.
  GetParam().refuse(host);
  EXPECT_EQ(raisedError([&] { output.close(); }), GetParam().error);
  EXPECT_FALSE(host.exists("d/OUT"));
  EXPECT_FALSE(host.exists("d/OUT~"));
  // A close that raises must still give up its file number.
  EXPECT_FALSE(table.isOpen(outputNumber));
}

// The first two rows fail before the placement, the last two at it. GoogleTest needs the names to
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Steps, RefusedClose,
    ::testing::Values(Refusal{"SyncOfAFullMedium",
                              [](FaultyFiles& f) { f.refuseSync(FileCause::MediumFull); }, 61},
                      Refusal{"SyncOfAFailingDisk",
                              [](FaultyFiles& f) { f.refuseSync(FileCause::HardwareFailure); }, 57},
                      Refusal{"PlacementInAReadOnlyFolder",
                              [](FaultyFiles& f) { f.refusePutInPlace(FileCause::WriteProtected); },
                              70},
                      Refusal{"PlacementForAnyOtherCause",
                              [](FaultyFiles& f) { f.refusePutInPlace(FileCause::Other); }, 75}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputTest, RefusedCreationEntersNothing) {
  host.refuseCreate(FileCause::NoDirectoryEntry);
  // The steps of createOutput are written out because that helper dereferences the file, which is
  // absent here. The refusal comes back as a cause in the result and is not raised.
  input.emplace(*BinaryFile::openHostPath(table, inputNumber, "IN", FileAccess::ReadOnly).file);
  const HostPathOpening output =
      BinaryFile::createOutput(table, outputNumber, "d/OUT", *input, false);
  EXPECT_FALSE(output.file);
  EXPECT_EQ(output.refusal, FileCause::NoDirectoryEntry);
  EXPECT_FALSE(table.isOpen(outputNumber));
}

}  // namespace
}  // namespace varko
