#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/FileProgress.h"
#include "app/Messages.h"
#include "support/fakes/FakeClock.h"
#include "support/fakes/StringOutput.h"

namespace varko {
namespace {

constexpr host::CharacterSet utf8 = host::CharacterSet::Utf8;

// The command that finishes a stopped file is pasted back into a shell: each name must come
// back as the one word it was.
TEST(Messages, TheFinishingCommandGivesEachNameBackAsOneShellWord) {
  struct Case {
    TransformOptions options;
    std::string path;
    std::string command;
  };
  const std::vector<Case> cases = {
      {{.keyNumber = 646}, "BIG", "varko -k 646 --from 2883584 BIG"},
      {{.keyNumber = 646}, "-big", "varko -k 646 --from 2883584 -- -big"},
      {{.keyNumber = 646}, "it's", "varko -k 646 --from 2883584 'it'\\''s'"},
      {{.keyNumber = 646}, "two words", "varko -k 646 --from 2883584 'two words'"},
      {{.keyNumber = 646}, "a\nb", "varko -k 646 --from 2883584 'a'$'\\n''b'"},
      {{.passwordFile = "my pw"}, "A.TXT", "varko -p 'my pw' --from 2883584 A.TXT"},
      {{.passwordFile = "-"}, "A.TXT", "varko -p - --from 2883584 A.TXT"},
      // A repair stopped is finished by the same repair, which finds what is left.
      {{.keyNumber = 646, .repair = true}, "-big", "varko -k 646 --repair -- -big"},
      {{.repair = true}, "A.TXT", "varko --repair A.TXT"},
      // The password comes again from the file standard input was, when a shell can name it.
      {{.passwordFile = "-", .standardInputFile = "/home/me/pw file"},
       "A.TXT",
       "varko -p - --from 2883584 A.TXT < '/home/me/pw file'"},
      // The dialogue's file: the password is asked again, as the dialogue asked it.
      {{}, "NOTES.TXT", "varko --from 2883584 NOTES.TXT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(finishingCommand(c.options, 2883584, c.path, utf8), c.command) << c.path;
  }
}

// Names are quoted as coreutils quotes them: as they are when the shell takes them so, else in
// single quotes, and a control character or a byte that is no character of the terminal's set
// outside the quotes as an escape, so that nothing of a name can drive the terminal.
TEST(Messages, ANameIsQuotedAsTheShellWouldTakeItAndNoControlCharacterShows) {
  struct Case {
    std::string name;
    host::CharacterSet set;
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {"NOTES.TXT", utf8, "NOTES.TXT"},
      {"dir/a-b_c+d:e=f@g%h,i", utf8, "dir/a-b_c+d:e=f@g%h,i"},
      {"-rf", utf8, "-rf"},
      {"", utf8, "''"},
      {"a$b", utf8, "'a$b'"},
      {"*.TXT", utf8, "'*.TXT'"},
      {"it's", utf8, "'it'\\''s'"},
      {"'", utf8, "\\'"},
      {"''", utf8, "\\'\\'"},
      {"\x1b]0;PWNED\x07x", utf8, "$'\\033'']0;PWNED'$'\\a''x'"},
      {"line\nbreak", utf8, "'line'$'\\n''break'"},
      {"tab\there\r", utf8, "'tab'$'\\t''here'$'\\r'"},
      {"del\x7f", utf8, "'del'$'\\177'"},
      {"Gr\xc3\xbc\xc3\x9f"
       "e",
       utf8,
       "Gr\xc3\xbc\xc3\x9f"
       "e"},
      {"\xe2\x82\xac 5", utf8, "'\xe2\x82\xac 5'"},
      // U+009B, the terminal's one-byte CSI, in UTF-8.
      {"a\xc2\x9b"
       "2J",
       utf8, "'a'$'\\302'$'\\233''2J'"},
      {"caf\xe9", utf8, "'caf'$'\\351'"},
      {"\xc3", utf8, "$'\\303'"},
      {"caf\xe9", host::CharacterSet::Latin1, "caf\xe9"},
      {"a\x9b"
       "2J",
       host::CharacterSet::Latin9, "'a'$'\\233''2J'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quotedName(c.name, c.set), c.quoted) << c.name;
  }
}

TEST(Messages, EveryLineStartsWithTheProgramsName) {
  EXPECT_EQ(messageLine("NOTES.TXT: Permission denied"), "varko: NOTES.TXT: Permission denied\n");
}

// With --from, the progress counts only the bytes the run transforms.
TEST(Messages, ProgressCountsTheBytesFromWhereTheRunBegan) {
  constexpr std::int64_t mib = std::int64_t{1} << 20;
  struct Case {
    std::int64_t from;
    std::int64_t done;
    std::string line;
  };
  const std::vector<Case> cases = {
      {0, 16 * mib, "BIG: 25% (16 of 64 MiB)"},
      {32 * mib, 48 * mib, "BIG: 50% (16 of 32 MiB)"},
      {32 * mib, 32 * mib, "BIG: 0% (0 of 32 MiB)"},
      {64 * mib, 64 * mib, "BIG: 100% (0 of 0 MiB)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progressLine("BIG", c.from, c.done, 64 * mib), c.line) << c.from << " " << c.done;
  }
}

// The line shows only once a file has taken a second, is drawn again at most five times a
// second, and is taken away at the end.
TEST(Messages, ProgressShowsOnlyOnceAFileTakesLongerThanASecond) {
  constexpr std::int64_t mib = std::int64_t{1} << 20;
  test::FakeClock clock;
  test::StringOutput errors;
  {
    FileProgress progress("BIG", 0, 64 * mib, true, clock, errors);
    progress.update(8 * mib);
    clock.waitUntil(clock.now() + 1.1);
    EXPECT_EQ(errors.bytes(), "");
    progress.update(16 * mib);
    progress.update(20 * mib);
    EXPECT_EQ(errors.flushed(), "\r\x1b[KBIG: 25% (16 of 64 MiB)");
    clock.waitUntil(clock.now() + 0.25);
    progress.update(32 * mib);
    EXPECT_EQ(errors.flushed(), "\r\x1b[KBIG: 25% (16 of 64 MiB)\r\x1b[KBIG: 50% (32 of 64 MiB)");
  }
  EXPECT_TRUE(errors.flushed().ends_with("50% (32 of 64 MiB)\r\x1b[K"));

  test::StringOutput quiet;
  {
    FileProgress progress("BIG", 0, 64 * mib, false, clock, quiet);
    clock.waitUntil(clock.now() + 2);
    progress.update(16 * mib);
  }
  EXPECT_EQ(quiet.bytes(), "");
}

}  // namespace
}  // namespace varko
