/*
 * Runs the whole program in memory: a test scripts the keys, sets up the files it needs, calls
 * go() once per WholeRun and then compares file bytes, screen rows and colours, or redirected
 * output. Keys and files must be in place before go(), which returns only when the run is over.
 * Screens cleared on the way are read from the display's recorded frames, the closing one from
 * screen(). The expected file bytes come from referenceTransform.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fakes/ReferenceKeystream.h"
#include "support/fakes/ReportPattern.h"
#include "support/fixtures/RunFixture.h"

namespace varko {
namespace {

using test::referenceTransform;
using test::WholeRun;

constexpr std::uint8_t lightGrey = 7, darkGrey = 8, lightBlue = 9, lightCyan = 11, white = 15;
const std::string notes = "The quick brown fox\r\njumps over the lazy dog.\r\n";

TEST(WholeRun, PasswordLayoutTransformsTheFileAndShowsEveryScreen) {
  WholeRun run;
  run.files.addFile("NOTES.TXT", notes);
  run.keys.type("notes\r").pause().type("e").pause().type("p").pause().type("secret\r");

  EXPECT_EQ(run.go(), ExitStatus::Success);
  EXPECT_EQ(run.files.contents("NOTES.TXT"), referenceTransform(notes, "secret"));

  // The letters that answer the question stand out in white: E in column 1 and, after the 14
  // characters of "Encrypting or ", D in column 15.
  const auto& mode = run.frameWith("Encrypting or Decrypting :");
  EXPECT_EQ(mode.cell(1, 1).attribute, white);
  EXPECT_EQ(mode.cell(1, 2).attribute, lightGrey);
  EXPECT_EQ(mode.cell(1, 15).attribute, white);
  EXPECT_EQ(mode.cell(1, 16).attribute, lightGrey);
  EXPECT_EQ(mode.rowText(2), "");
  EXPECT_EQ(mode.cursorRow, 1);

  const auto& method = run.frameWith("  Password or Key :");
  // P is in column 3 and K in column 15; the blanks just before them are white too. Column 20 is
  // the blank after the colon, which rowText trims away.
  for (int column : {1, 2, 3, 14, 15}) EXPECT_EQ(method.cell(1, column).attribute, white);
  for (int column : {4, 13, 16, 20}) EXPECT_EQ(method.cell(1, column).attribute, darkGrey);

  // frameWith matches row 1, which is blank on this screen, so the password screen is taken by
  // position: the closing screen is the last frame and this one comes just before it.
  const auto& password = run.display.frames()[run.display.frames().size() - 2];
  EXPECT_EQ(password.rowText(2), "  Enter a password :");
  EXPECT_EQ(password.cell(2, 3).attribute, lightCyan);

  EXPECT_EQ(run.row(1), "  Coded by Keeper of Nightfall.");
  EXPECT_EQ(run.row(2), "  Version 1.1 will include a key encryption scheme.");
  EXPECT_EQ(run.screen().cell(1, 3).attribute, lightBlue);
  EXPECT_EQ(run.screen().cursorRow(), 3);
  EXPECT_EQ(run.screen().cursorColumn(), 1);
  ASSERT_TRUE(run.display.finished().has_value());
  EXPECT_EQ(*run.display.finished(), (test::FinishCall{3, 1}));
  EXPECT_EQ(run.files.openHandles(), 0);
}

TEST(WholeRun, FileNameScreenShowsTheTypedNameAfterTheLabel) {
  WholeRun run;
  run.keys.type("notes\r").failWhenExhausted();
  // The refused open keeps the run from reaching the next question, so the name screen is still
  // there to be read when go() returns.
  run.files.refuseOpen("NOTES.TXT", FileAccess::ReadWrite, FileCause::Other);
  run.files.addFile("NOTES.TXT");
  run.keys.pause().type("x");
  run.go();
  EXPECT_EQ(run.row(1), "");
  EXPECT_EQ(run.row(2), "  Filename : notes");
  EXPECT_EQ(run.screen().cell(2, 3).attribute, lightCyan);
  // The label "  Filename : " takes 13 columns, so the typed name starts in column 14, in its own
  // colour.
  EXPECT_EQ(run.screen().cell(2, 14).attribute, lightBlue);
}

// Answers d where the first test answers e, yet expects the same bytes: xor with the key bytes is
// its own inverse, so both directions are one transform. Likewise k leads to the password question
// and gives the same result as p.
TEST(WholeRun, OtherMethodKeyShowsTheNoticeAndAsksAnyway) {
  WholeRun run;
  run.files.addFile("NOTES.TXT", notes);
  run.keys.type("notes\r").pause().type("d").pause().type("k").pause().type("secret\r");

  EXPECT_EQ(run.go(), ExitStatus::Success);
  EXPECT_EQ(run.files.contents("NOTES.TXT"), referenceTransform(notes, "secret"));
  const auto& frames = run.display.frames();
  const auto& asking = frames[frames.size() - 2];
  EXPECT_EQ(asking.rowText(2), "  Option not available until v1.1");
  EXPECT_EQ(asking.cell(2, 3).attribute, lightBlue);
  EXPECT_EQ(asking.rowText(3), "");
  EXPECT_EQ(asking.rowText(4), "  Enter a password :");
  EXPECT_EQ(asking.cell(4, 3).attribute, white);
  EXPECT_EQ(run.screen().cell(1, 3).attribute, white);
}

struct NameCase {
  const char* typed;
  const char* opened;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase. Without it a failing case would be shown as the raw bytes of two pointers.
void PrintTo(const NameCase& c, std::ostream* out) {
  *out << '"' << c.typed << "\" opens " << c.opened;
}

class FileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNames, AnswerIsCompletedAndUpperCased) {
  WholeRun run;
  // The file does not exist beforehand, so its presence after the run shows which name was opened.
  // "ep" answers two questions in a row, and the last Enter gives an empty password.
  run.keys.type(GetParam().typed).type("\r").pause().type("ep").pause().type("\r");
  EXPECT_EQ(run.go(), ExitStatus::Success);
  EXPECT_TRUE(run.files.exists(GetParam().opened));
}

// A name without a dot gets .TXT, and "abcdefg" then has exactly 11 characters, the longest
// accepted. The dot in ".\abc" counts as one even though it belongs to the directory, so that name
// gets no extension.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNames,
    ::testing::Values(NameCase{"notes", "NOTES.TXT"}, NameCase{"Notes.Doc", "NOTES.DOC"},
                      NameCase{"abcdefg", "ABCDEFG.TXT"}, NameCase{"C:\\A.TXT", "A.TXT"},
                      NameCase{".\\abc", "ABC"}, NameCase{"cons", "CONS.TXT"}));

// The screens say nothing; the outcome keeps the name, for the line after the run.
TEST(WholeRun, NameLongerThanElevenCharactersEndsSilently) {
  struct Case {
    const char* typed;
    const char* completed;
  };
  // The limit applies to the completed name with its drive and directories: "abcdefgh" grows to 12
  // characters, one too many, and the last path has 13 although its file part is only A.TXT.
  for (const Case c : {Case{"abcdefgh", "ABCDEFGH.TXT"}, Case{"abcdefgh.txt", "ABCDEFGH.TXT"},
                       Case{"C:\\DATA\\A.TXT", "C:\\DATA\\A.TXT"}}) {
    WholeRun run;
    run.keys.type(c.typed).type("\r").pause().type("ep");
    EXPECT_EQ(run.go(), ExitStatus::Failure) << c.typed;
    EXPECT_EQ(run.outcome.overlongName, c.completed);
    EXPECT_TRUE(run.files.calls().empty()) << c.typed;
    EXPECT_EQ(run.row(2), std::string("  Filename : ") + c.typed);
    EXPECT_EQ(run.row(4), "");
    // The e and p are still unread: the run ended without asking a question or waiting for a key.
    EXPECT_EQ(run.keys.remaining(), 2u);
  }
}

TEST(WholeRun, MissingFileIsCreatedEmptyAndTheRunCompletes) {
  WholeRun run;
  run.keys.type("fresh\r").pause().type("ep").pause().type("pw\r");
  EXPECT_EQ(run.go(), ExitStatus::Success);
  EXPECT_TRUE(run.files.exists("FRESH.TXT"));
  // A file of no bytes takes no key bytes, so it stays empty whatever the password.
  EXPECT_EQ(run.files.contents("FRESH.TXT"), "");
}

TEST(WholeRun, EmptyPasswordStillSeedsTheKeystream) {
  WholeRun run;
  // Xor with zero gives the key byte itself, so the file ends up holding the first five key bytes.
  const std::string zeros(5, '\0');
  run.files.addFile("ZERO.TXT", zeros);
  run.keys.type("zero\r").pause().type("ep").pause().type("\r");
  EXPECT_EQ(run.go(), ExitStatus::Success);
  // The key number 0 still reseeds, as negative zero: the zeros become the key bytes.
  EXPECT_EQ(run.files.contents("ZERO.TXT"), referenceTransform(zeros, ""));
}

TEST(WholeRun, SecondRunWithTheSamePasswordRestoresTheFile) {
  std::string bytes = notes;
  // Each pass has a fresh WholeRun, so only the bytes carry over from one to the next.
  for (int pass = 0; pass < 2; ++pass) {
    WholeRun run;
    run.files.addFile("NOTES.TXT", bytes);
    run.keys.type("notes\r").pause().type("ep").pause().type("swordfish\r");
    // Must stop the test at once: two failed passes that left the file alone would also satisfy
    // the final comparison.
    ASSERT_EQ(run.go(), ExitStatus::Success);
    bytes = run.files.contents("NOTES.TXT");
  }
  EXPECT_EQ(bytes, notes);
}

TEST(WholeRun, FileThatCannotBeOpenedEndsBeforeAnyQuestion) {
  WholeRun run;
  run.keys.type("nodir\\x\r").pause().type("z");
  EXPECT_EQ(run.go(), ExitStatus::Failure);
  // The name is shown as typed; the completed, upper-case form does not appear on the screen.
  EXPECT_EQ(run.row(2), "  Filename : nodir\\x");
  EXPECT_EQ(run.row(3), "");
  EXPECT_THAT(run.row(4), ::testing::MatchesRegex(test::reportPattern("Path not found")));
  EXPECT_EQ(run.row(5), "");
  EXPECT_EQ(run.row(6), "Hit any key to return to system");
  // The z was taken by the wait for a key, and the keys typed ahead were discarded once in the
  // run.
  EXPECT_EQ(run.keys.remaining(), 0u);
  EXPECT_EQ(run.keys.discards(), 1);
}

// Here the keyboard is still the console and only the output is redirected. That alone drops the
// wait, so z stays unread.
TEST(WholeRun, ErrorReportGoesToARedirectedOutputWithoutAKeyWait) {
  WholeRun run({.inputIsConsole = true, .outputIsConsole = false});
  run.keys.type("nodir\\x\r").pause().type("z");
  EXPECT_EQ(run.go(), ExitStatus::Failure);
  const std::string& out = run.output.bytes();
  const std::string head =
      "\r\n  Filename : nodir\\x\r\n\r\n" + test::reportLine("Path not found", "");
  // Guards the substr below: with fewer than two bytes, size() - 2 would wrap round to a huge
  // position and throw.
  ASSERT_GE(out.size(), head.size());
  EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
  // Searched for and not compared whole, because other output comes before the report.
  EXPECT_NE(out.find("\r\n" + test::reportLine("Path not found", "")), std::string::npos);
  EXPECT_EQ(out.find("Hit any key"), std::string::npos);
  EXPECT_EQ(run.keys.remaining(), 1u);
}

TEST(WholeRun, BreakAtThePasswordPromptEndsAfterThePrompt) {
  WholeRun run;
  run.files.addFile("NOTES.TXT", notes);
  // Byte 3 is what Ctrl-C sends. It arrives after three letters of the password, before Enter
  // could complete it.
  run.keys.type("notes\r").pause().type("ep").pause().type("sec\x03").pause().type("z");
  EXPECT_EQ(run.go(), ExitStatus::Break);
  // The whole row is compared, so this also shows that the letters typed before the break were not
  // echoed.
  EXPECT_EQ(run.row(2), "  Enter a password : *Break*");
  EXPECT_EQ(run.row(3), "Hit any key to return to system");
  EXPECT_EQ(run.files.contents("NOTES.TXT"), notes);
  EXPECT_EQ(run.files.openHandles(), 0);
}

TEST(WholeRun, RedirectedRunWritesTheTranscriptAndNeverThePassword) {
  WholeRun run({.inputIsConsole = false, .outputIsConsole = false});
  run.files.addFile("NOTES.TXT", notes);
  run.keys.type("notes\rEPsecret\r");
  EXPECT_EQ(run.go(), ExitStatus::Success);
  EXPECT_EQ(run.files.contents("NOTES.TXT"), referenceTransform(notes, "secret"));

  std::string title;
  const std::string text = "VArKO '94 Presents";
  // A stream cannot be overwritten, so the growing title is written as one prefix after another.
  // Prefixes 1 to 12 take 78 columns and the 13th would pass 80; 13 to 17 take 75 and the 18th
  // would not fit either.
  for (std::size_t k = 1; k <= text.size(); ++k) {
    if (k == 13 || k == 18) title += "\r\n";  // the prefix no longer fits the stream's row
    title += text.substr(0, k);
  }
  // The literal is split after the E1 because a hex escape takes every hex digit that follows and
  // would swallow the 1 of "1.0". Of the answers only the file name is echoed; E and P leave no
  // trace between the prompts.
  const std::string expected = title + "..." +
                               "Varko Encryption Program \xE1"
                               "1.0\r\n" +
                               "\r\n  Filename : notes\r\n" + "Encrypting or Decrypting : " +
                               "  Password or Key : \r\n  Enter a password : \r\n" +
                               "  Coded by Keeper of Nightfall.\r\n" +
                               "  Version 1.1 will include a key encryption scheme.\r\n";
  EXPECT_EQ(run.output.bytes(), expected);
  EXPECT_EQ(run.output.bytes().find("secret"), std::string::npos);
}

TEST(WholeRun, RedirectedInputEndingAtTheQuestionsEndsTheRun) {
  WholeRun run({.inputIsConsole = false, .outputIsConsole = false});
  run.files.addFile("NOTES.TXT", notes);
  // The input ends after the first question, when the file is already open, so the run has to
  // close it again without changing it.
  run.keys.type("notes\rE");
  EXPECT_EQ(run.go(), ExitStatus::Failure);
  EXPECT_EQ(run.files.contents("NOTES.TXT"), notes);
  EXPECT_EQ(run.files.openHandles(), 0);
}

TEST(WholeRun, RedirectedInputEndingInThePasswordIsReported) {
  WholeRun run({.inputIsConsole = false, .outputIsConsole = false});
  run.files.addFile("NOTES.TXT", notes);
  // No Enter follows "secr". A password cut off by the end of the input must not be used as a key,
  // so the file keeps its bytes.
  run.keys.type("notes\rEPsecr");
  EXPECT_EQ(run.go(), ExitStatus::Failure);
  EXPECT_NE(run.output.bytes().find(test::reportLine("Input past end of file", "")),
            std::string::npos);
  EXPECT_EQ(run.output.bytes().find("secr"), std::string::npos);
  EXPECT_EQ(run.files.contents("NOTES.TXT"), notes);
}

TEST(WholeRun, SmallerTerminalIsUsedWithItsOwnSize) {
  // One row fewer than the default screen; the closing text must still land on the same rows.
  WholeRun run({}, {.columns = 80, .rows = 24});
  run.files.addFile("NOTES.TXT", notes);
  run.keys.type("notes\r").pause().type("ek").pause().type("secret\r");
  EXPECT_EQ(run.go(), ExitStatus::Success);
  EXPECT_EQ(run.files.contents("NOTES.TXT"), referenceTransform(notes, "secret"));
  EXPECT_EQ(run.row(2), "  Version 1.1 will include a key encryption scheme.");
}

}  // namespace
}  // namespace varko
