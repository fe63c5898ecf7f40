/*
 * Gives typed file names to preparePath and compares the full path, or the error, that comes back.
 * Besides the name, the function gets a drive layout: the current drive and the current directory
 * of each drive that is there. The first tests use a single drive at its root, so that only the
 * rules for the name itself count. The later ones add long names and current directories below the
 * root to test the length limit and the climbing of "..". No file or host takes part.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "files/PathPreparation.h"

namespace varko {
namespace {

struct Case {
  std::string name;
  std::string path;  // empty when refused
  // Zero stands for an accepted name, so such cases are written with two values.
  int error = 0;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << '"' << c.name << '"';
}

// An empty current directory means the root of the drive.
constexpr std::array<Drive, 1> rootOnly = {{{'C', ""}}};
constexpr DriveLayout atRoot{'C', rootOnly};

PreparedPath prepared(const std::string& name) {
  return preparePath(name, atRoot);
}

class PreparedAtRoot : public ::testing::TestWithParam<Case> {};

TEST_P(PreparedAtRoot, GivesPathOrError) {
  const Case& c = GetParam();
  const PreparedPath result = prepared(c.name);
  // The optional error becomes a plain number, 0 for none. Both parts are compared, so a refusal
  // must also leave the path empty.
  EXPECT_EQ(result.error ? static_cast<int>(*result.error) : 0, c.error);
  EXPECT_EQ(result.path, c.path);
}

// Letters become capitals, the byte 0x82 stays, and typed separators are kept while added ones are
// backslashes. A ninth character of a name part starts the extension: ABCDEFGHIJKLM gives
// ABCDEFGH.IJK and drops LM. In ABCDEFGHI.X the typed dot therefore comes too late and the name is
// refused. Wildcards are refused in the last component but pass in a directory.
INSTANTIATE_TEST_SUITE_P(
    Names, PreparedAtRoot,
    ::testing::Values(
        Case{"NOTES.TXT", "C:\\NOTES.TXT"}, Case{"notes.doc", "C:\\NOTES.DOC"},
        Case{"C:\\A.TXT", "C:\\A.TXT"}, Case{"c:a.txt", "C:\\A.TXT"},
        Case{"NODIR\\X.TXT", "C:\\NODIR\\X.TXT"}, Case{"/DATA/X.TXT", "C:/DATA/X.TXT"},
        Case{"DATA/x.txt", "C:\\DATA/X.TXT"}, Case{"MY FILE.TXT", "C:\\MY FILE.TXT"},
        Case{"caf\x82.txt", "C:\\CAF\x82.TXT"}, Case{"NOTES.TXT\\", "C:\\NOTES.TXT\\"},
        // Leading dots, second dots, wildcards in the last component.
        Case{".TXT", "", 64}, Case{".PROFILE", "", 64}, Case{"...", "", 64}, Case{"A.B.C", "", 64},
        Case{"NOTE?.TXT", "", 64}, Case{"*.TXT", "", 64}, Case{"A*\\B.TXT", "C:\\A*\\B.TXT"},
        // Name parts of nine characters, long extensions.
        Case{"ABCDEFGHI", "C:\\ABCDEFGH.I"}, Case{".\\ABCDEFGHI", "C:\\ABCDEFGH.I"},
        Case{"ABCDEFGHI.X", "", 64}, Case{"ABCDEFGHIJKLM", "C:\\ABCDEFGH.IJK"},
        Case{"A.TEXT", "C:\\A.TEX"}, Case{"ABCDEFGHI\\X", "C:\\ABCDEFGH.I\\X"},
        // Dropped characters of an extension are still checked.
        Case{"A.TXT+", "", 64}, Case{"A.TEXT.X", "", 64}, Case{"ABCDEFGHIJK.L", "", 64},
        // "." and "..".
        Case{".", "C:\\"}, Case{"..", "", 64}, Case{"A\\..\\B.TXT", "C:\\B.TXT"},
        Case{"A\\..\\..\\B.TXT", "", 64}, Case{"A\\.\\B.TXT", "C:\\A\\B.TXT"},
        // Drives: only C: is there; a ":" counts only in the second place.
        Case{"A:NOTES.TXT", "", 68}, Case{"d:", "", 68}, Case{"C:", "C:\\"},
        Case{"NOTES:TXT", "", 64}, Case{"FILE:.TXT", "", 64}, Case{"C:A:B", "", 64},
        Case{":A", "", 64}, Case{"C::", "", 64}));

class RefusedCharacter : public ::testing::TestWithParam<char> {};

// Each character is tried inside the file's name and at the end of a directory, since a check of
// the last component alone would miss the second.
TEST_P(RefusedCharacter, RefusesTheName) {
  EXPECT_EQ(prepared(std::string("NO") + GetParam() + "TE.TXT").error, ErrorNumber::BadFileName);
  EXPECT_EQ(prepared(std::string("DIR") + GetParam() + "\\NOTE.TXT").error,
            ErrorNumber::BadFileName);
}

// 0x01 and 0x1F are the two ends of the control characters tried. The colon lands in the third or
// fourth place, where it cannot belong to a drive.
INSTANTIATE_TEST_SUITE_P(Characters, RefusedCharacter,
                         ::testing::Values('"', '+', ',', ':', ';', '<', '=', '>', '[', ']', '|',
                                           '\x01', '\x1F', '\t'));

TEST(PathLength, CountsThePreparedPathUpTo129Characters) {
  std::string directories = "\\";
  // One separator and 13 times 9 characters make 118; with the 2 of the drive and the 9 of
  // ABCDE.TXT that is exactly 129.
  for (int i = 0; i < 13; ++i) directories += "ABCDEFGH\\";
  // "C:", 118 characters of directories and the file's name.
  EXPECT_EQ(prepared(directories + "ABCDE.TXT").path.size(), 129u);
  // One letter more makes 130. The name part has only six letters, so the length alone is the
  // reason for the refusal.
  EXPECT_EQ(prepared(directories + "ABCDEF.TXT").error, ErrorNumber::BadFileName);
}

TEST(PathLength, CountsWhatIsLeftAfterDotDot) {
  std::string typed;
  // Each round types 12 characters that cancel out. The 360 typed are far over the limit, yet what
  // is left has 8.
  for (int i = 0; i < 30; ++i) typed += "ABCDEFGH\\..\\";
  EXPECT_EQ(prepared(typed + "X.TXT").path, "C:\\X.TXT");
}

// Current directories are given without a separator at either end; preparePath adds those it
// needs.
constexpr std::array<Drive, 2> twoDrives = {{{'C', "DATA\\SUB"}, {'D', ""}}};
constexpr DriveLayout inSubdirectory{'C', twoDrives};

// A drive letter alone does not make a name start at the root: C:X.TXT still goes through the
// current directory of C:, and d:x through that of D:, which is its root.
TEST(CurrentDirectory, IsPutBeforeNamesThatDoNotBeginAtTheRoot) {
  EXPECT_EQ(preparePath("X.TXT", inSubdirectory).path, "C:\\DATA\\SUB\\X.TXT");
  EXPECT_EQ(preparePath("C:X.TXT", inSubdirectory).path, "C:\\DATA\\SUB\\X.TXT");
  EXPECT_EQ(preparePath("\\X.TXT", inSubdirectory).path, "C:\\X.TXT");
  EXPECT_EQ(preparePath("d:x", inSubdirectory).path, "D:\\X");
}

TEST(CurrentDirectory, CountsTowardsTheLimit) {
  // "C:\", 120 characters of current directory, "\" and the name.
  std::string directory = "ABCDEFGH";
  // 8 characters, 12 times 9 and the 4 added below make 120.
  for (int i = 0; i < 12; ++i) directory += "\\ABCDEFGH";
  directory += "\\ABC";
  ASSERT_EQ(directory.size(), 120u);
  const std::array<Drive, 1> drives = {{{'C', directory}}};
  const DriveLayout deep{'C', drives};
  EXPECT_EQ(preparePath("ABCDE", deep).path.size(), 129u);
  EXPECT_EQ(preparePath("ABCDEF", deep).error, ErrorNumber::BadFileName);
  // A name from the root leaves the current directory out, so the same six letters fit again.
  EXPECT_EQ(preparePath("\\ABCDEF", deep).path, "C:\\ABCDEF");
}

// The current directory is two levels deep, so two ".." reach the root and a third is refused
// instead of staying there.
TEST(CurrentDirectory, DotDotClimbsOutOfIt) {
  EXPECT_EQ(preparePath("..\\X.TXT", inSubdirectory).path, "C:\\DATA\\X.TXT");
  EXPECT_EQ(preparePath("..\\..\\X.TXT", inSubdirectory).path, "C:\\X.TXT");
  EXPECT_EQ(preparePath("..\\..\\..\\X.TXT", inSubdirectory).error, ErrorNumber::BadFileName);
}

}  // namespace
}  // namespace varko
