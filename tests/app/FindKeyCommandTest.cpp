#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/FindKeyCommand.h"
#include "support/fakes/FaultyFiles.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/fakes/StringOutput.h"

namespace varko {
namespace {

using test::referenceTransform;

std::string letters(std::size_t size) {
  const std::string letter =
      "Dear Anna,\r\nthe meeting at the old mill is moved to Thursday at noon. Bring the second "
      "key and the map of the north field; we will walk from there to the river.\r\nYours, "
      "Tom\r\n";
  std::string text;
  while (text.size() < size) text += letter;
  return text.substr(0, size);
}

// The candidates go to the output handed in, the files that cannot be read to the errors, and
// one such file fails the run even when a key stands out.
TEST(FindKeyCommand, AFileThatCannotBeReadIsToldAndFailsTheRun) {
  struct Case {
    std::string_view what;
    void (*prepare)(test::FaultyFiles&);
    std::string errors;
  };
  const std::vector<Case> cases = {
      {"missing", [](test::FaultyFiles&) {}, "varko: B.TXT: No such file or directory\n"},
      {"a folder", [](test::FaultyFiles& f) { f.addDirectory("B.TXT"); },
       "varko: B.TXT: Is a directory\n"},
      {"a failing read",
       [](test::FaultyFiles& f) {
         f.addFile("B.TXT", "x").failReadAt("B.TXT", 0, FileCause::HardwareFailure);
       },
       "varko: B.TXT: Input/output error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::FaultyFiles files;
    test::StringOutput output;
    test::StringOutput errors;
    files.addFile("A.TXT", referenceTransform(letters(4000), "secret"));
    c.prepare(files);
    const std::vector<std::string_view> arguments = {"--find-key", "A.TXT", "B.TXT"};
    const CommandLine line = parseCommandLine(arguments);

    EXPECT_EQ(runFindKeyCommand(line, {files, output, errors, host::CharacterSet::Utf8}),
              ExitStatus::Failure);

    EXPECT_TRUE(output.bytes().starts_with("646  score ")) << output.bytes();
    EXPECT_EQ(errors.bytes(), c.errors);
    EXPECT_EQ(files.openHandles(), 0);
  }
}

}  // namespace
}  // namespace varko
