#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>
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

// The candidates go to the output handed in, the files that cannot be read or that the transform
// refuses to the errors, in the transform's words, and one such file fails the run even when a key
// stands out.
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
      {"a device", [](test::FaultyFiles& f) { f.addCharacterDevice("B.TXT"); },
       "varko: B.TXT: Not a regular file\n"},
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

    EXPECT_TRUE(output.bytes().starts_with("A.TXT: key 646  score ")) << output.bytes();
    EXPECT_EQ(errors.bytes(), c.errors);
    EXPECT_EQ(files.openHandles(), 0);
  }
}

// A program's bytes: no key turns them into text, the right one least of all.
std::string program(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    if (i % 512 >= 128) bytes[i] = static_cast<char>(i % 4 == 0 ? x >> 24 : (x >> 28) & 0x0F);
  }
  return bytes;
}

// A folder as its owner keeps it: files under three passwords, one never encrypted and one
// program, each answered on its own; then the command for each key's files. The program has no
// answer, so the run fails.
struct MixedFolder {
  test::FaultyFiles files;
  // "secret" gives the key number 646, "terces" too; "Nightfall" 921; "a" 97.
  MixedFolder() {
    files.addFile("A.TXT", referenceTransform(letters(4000), "secret"));
    files.addFile("-B.TXT", referenceTransform(letters(300), "terces"));
    files.addFile("C.TXT", referenceTransform(letters(1200), "Nightfall"));
    files.addFile("PLAIN.TXT", letters(500));
    files.addFile("D.TXT", referenceTransform(letters(64), "a"));
    files.addFile("PROGRAM.EXE", referenceTransform(program(4096), "secret"));
  }
  std::vector<std::string_view> names = {"A.TXT",     "-B.TXT", "C.TXT",
                                         "PLAIN.TXT", "D.TXT",  "PROGRAM.EXE"};

  ExitStatus run(std::vector<std::string_view> options, test::StringOutput& output,
                 test::StringOutput& errors) {
    std::vector<std::string_view> arguments = {"--find-key"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("--");
    arguments.insert(arguments.end(), names.begin(), names.end());
    return runFindKeyCommand(parseCommandLine(arguments),
                             {files, output, errors, host::CharacterSet::Utf8});
  }
};

TEST(FindKeyCommand, AnswersAMixedFolderFileByFile) {
  MixedFolder folder;
  test::StringOutput output;
  test::StringOutput errors;

  EXPECT_EQ(folder.run({}, output, errors), ExitStatus::Failure);

  EXPECT_EQ(output.bytes(),
            "A.TXT: key 646  score 3.47  password \"zzzzn0\"\n"
            "-B.TXT: key 646  score 3.49  password \"zzzzn0\"\n"
            "C.TXT: key 921  score 3.48  password \"zzzzzzzC\"\n"
            "PLAIN.TXT: not encrypted\n"
            "D.TXT: key 97  score 3.55  password \"a\"\n"
            "PROGRAM.EXE: no key found\n"
            "\n"
            "key 646, 2 files: varko -k 646 -- A.TXT -B.TXT\n"
            "key 921, 1 file: varko -k 921 C.TXT\n"
            "key 97, 1 file: varko -k 97 D.TXT\n");
  EXPECT_EQ(errors.bytes(), "");
  EXPECT_EQ(folder.files.openHandles(), 0);
}

TEST(FindKeyCommand, AFolderWhereEveryFileHasAnAnswerSucceeds) {
  MixedFolder folder;
  test::StringOutput output;
  test::StringOutput errors;
  const std::vector<std::string_view> arguments = {"--find-key", "A.TXT", "PLAIN.TXT", "C.TXT"};
  EXPECT_EQ(runFindKeyCommand(parseCommandLine(arguments),
                              {folder.files, output, errors, host::CharacterSet::Utf8}),
            ExitStatus::Success);
  EXPECT_TRUE(
      output.bytes().ends_with("\nkey 646, 1 file: varko -k 646 A.TXT\n"
                               "key 921, 1 file: varko -k 921 C.TXT\n"))
      << output.bytes();
}

// For scripts: a line per file, the name exactly as given, the verdict's word, the key and the
// score, the ranges (none), apart by tabs; no groups.
TEST(FindKeyCommand, APorcelainLinePerFile) {
  MixedFolder folder;
  folder.files.addDirectory("A FOLDER");
  folder.names.push_back("A FOLDER");
  test::StringOutput output;
  test::StringOutput errors;

  EXPECT_EQ(folder.run({"--porcelain"}, output, errors), ExitStatus::Failure);

  EXPECT_EQ(output.bytes(),
            "A.TXT\tkey\t646\t3.47\t\n"
            "-B.TXT\tkey\t646\t3.49\t\n"
            "C.TXT\tkey\t921\t3.48\t\n"
            "PLAIN.TXT\tnot-encrypted\t\t\t\n"
            "D.TXT\tkey\t97\t3.55\t\n"
            "PROGRAM.EXE\tno-key\t\t\t\n"
            "A FOLDER\tunreadable\t\t\t\n");
  EXPECT_EQ(errors.bytes(), "varko: 'A FOLDER': Is a directory\n");
}

// `plain` with the byte ranges [begin, end) transformed under the password, as a run that was
// interrupted, or a crash, leaves it.
std::string transformedIn(std::string plain, std::string_view password,
                          const std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
  const test::ReferenceKeystream key(password, plain.size());
  for (const auto& [begin, end] : ranges) {
    key.apply(begin, {reinterpret_cast<std::uint8_t*>(plain.data()) + begin, end - begin});
  }
  return plain;
}

// Files that interrupted runs left part transformed, beside an encrypted and a plain one: each
// named with its key and its ranges in each state, and grouped with the repair that finishes
// them.
struct PartFolder {
  test::FaultyFiles files;
  PartFolder() {
    files.addFile("A.TXT", referenceTransform(letters(4000), "secret"));
    files.addFile("BIG.TXT", transformedIn(letters(200000), "secret", {{98304, 200000}}));
    files.addFile("HALF.TXT", transformedIn(letters(100000), "terces", {{0, 8192}}));
    files.addFile("MIXED.TXT",
                  transformedIn(letters(40000), "Nightfall", {{0, 4096}, {12288, 20480}}));
    files.addFile("PLAIN.TXT", letters(100000));
  }

  ExitStatus run(std::string_view option, test::StringOutput& output, test::StringOutput& errors) {
    std::vector<std::string_view> arguments = {"--find-key", "A.TXT",     "BIG.TXT",
                                               "HALF.TXT",   "MIXED.TXT", "PLAIN.TXT"};
    if (!option.empty()) arguments.insert(arguments.begin() + 1, option);
    return runFindKeyCommand(parseCommandLine(arguments),
                             {files, output, errors, host::CharacterSet::Utf8});
  }
};

TEST(FindKeyCommand, AFilePartTransformedIsNamedWithItsRangesAndTheRepairThatFinishesIt) {
  PartFolder folder;
  test::StringOutput output;
  test::StringOutput errors;

  EXPECT_EQ(folder.run("", output, errors), ExitStatus::Success);

  EXPECT_EQ(output.bytes(),
            "A.TXT: key 646  score 3.47  password \"zzzzn0\"\n"
            "BIG.TXT: part transformed: key 646, bytes 0 to 98303 decrypted and 98304 to 199999 "
            "still encrypted\n"
            "HALF.TXT: part transformed: key 646, bytes 0 to 8191 still encrypted and 8192 to "
            "99999 decrypted\n"
            "MIXED.TXT: part transformed: key 921, bytes 0 to 4095 still encrypted, 4096 to 12287 "
            "decrypted, 12288 to 20479 still encrypted and 1 more range\n"
            "PLAIN.TXT: not encrypted\n"
            "\n"
            "key 646, 1 file: varko -k 646 A.TXT\n"
            "key 646, 2 files part transformed: varko -k 646 --repair BIG.TXT HALF.TXT\n"
            "key 921, 1 file part transformed: varko -k 921 --repair MIXED.TXT\n");
  EXPECT_EQ(errors.bytes(), "");
  EXPECT_EQ(folder.files.openHandles(), 0);
}

// For scripts, the ranges field holds every range, "BEGIN-END:plain" or "BEGIN-END:encrypted",
// apart by commas, the last byte of each included.
TEST(FindKeyCommand, APorcelainLineOfAFilePartTransformedHoldsItsRanges) {
  PartFolder folder;
  test::StringOutput output;
  test::StringOutput errors;

  EXPECT_EQ(folder.run("--porcelain", output, errors), ExitStatus::Success);

  EXPECT_EQ(output.bytes(),
            "A.TXT\tkey\t646\t3.47\t\n"
            "BIG.TXT\tpart-transformed\t646\t\t0-98303:plain,98304-199999:encrypted\n"
            "HALF.TXT\tpart-transformed\t646\t\t0-8191:encrypted,8192-99999:plain\n"
            "MIXED.TXT\tpart-transformed\t921\t\t0-4095:encrypted,4096-12287:plain,12288-20479:"
            "encrypted,20480-39999:plain\n"
            "PLAIN.TXT\tnot-encrypted\t\t\t\n");
}

// A page beyond the start that cannot be read fails that file alone, in the system's words.
TEST(FindKeyCommand, AFailingReadBeyondTheStartFailsTheFile) {
  PartFolder folder;
  folder.files.failReadAt("BIG.TXT", 150000, FileCause::HardwareFailure);
  test::StringOutput output;
  test::StringOutput errors;

  EXPECT_EQ(folder.run("", output, errors), ExitStatus::Failure);

  EXPECT_EQ(errors.bytes(), "varko: BIG.TXT: Input/output error\n");
  EXPECT_EQ(output.bytes().find("BIG.TXT:"), std::string::npos) << output.bytes();
  EXPECT_NE(output.bytes().find("HALF.TXT: part transformed"), std::string::npos);
  EXPECT_EQ(folder.files.openHandles(), 0);
}

// --verbose adds each searched file's candidates, best first, with their decoded starts.
TEST(FindKeyCommand, VerboseListsTheCandidates) {
  test::FaultyFiles files;
  files.addFile("A.TXT", referenceTransform(letters(4000), "secret"));
  files.addFile("PLAIN.TXT", letters(500));
  test::StringOutput output;
  test::StringOutput errors;
  const std::vector<std::string_view> arguments = {"--find-key", "-v", "A.TXT", "PLAIN.TXT"};

  EXPECT_EQ(runFindKeyCommand(parseCommandLine(arguments),
                              {files, output, errors, host::CharacterSet::Utf8}),
            ExitStatus::Success);

  std::vector<std::string> lines;
  std::istringstream in(output.bytes());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u + 5u + 1u + 2u);
  EXPECT_TRUE(lines[0].starts_with("A.TXT: key 646  score ")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("  646  score ")) << lines[1];
  EXPECT_NE(lines[1].find("text \"Dear Anna,\u240D\u240Athe meeting"), std::string::npos)
      << lines[1];
  for (std::size_t i = 2; i < 6; ++i) EXPECT_TRUE(lines[i].starts_with("  ")) << lines[i];
  EXPECT_EQ(lines[6], "PLAIN.TXT: not encrypted");
}

}  // namespace
}  // namespace varko
