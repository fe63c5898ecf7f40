/*
 * Feeds typed bytes one at a time to a HiddenLineEditor and checks the state it reaches and the
 * line it leaves in a SecretLine. The editor works on a line owned by the caller and takes its
 * editing keys from LineEditingKeys, so the same bytes can edit or be entered. The state tells
 * whether typing goes on, a line is finished, input has ended without one, or the room ran out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/HiddenLineEditor.h"

namespace varko::host {
namespace {

using State = HiddenLineEditor::State;

// The keys of a terminal's usual settings: ^? erases, ^U kills, ^W erases a word, ^D ends.
constexpr LineEditingKeys usualKeys{
    .erase = 127, .kill = 21, .wordErase = 23, .endOfInput = 4, .utf8 = true};

// Holds an ordinary copy of the text, so results can be compared after the SecretLine is gone.
struct Typed {
  State state;
  std::string line;
};

// Feeding doesn't stop when the state changes, which lets a case check that bytes after the end
// are ignored.
Typed typeInto(std::string_view bytes, LineEditingKeys keys = usualKeys) {
  SecretLine line;
  HiddenLineEditor editor(line, keys);
  for (const char byte : bytes) editor.take(byte);
  return {editor.state(), std::string(line.text())};
}

TEST(HiddenLineEditor, EditsTheLineAsTheTerminalWould) {
  struct Case {
    std::string what;
    std::string typed;
    State state;
    std::string line;
  };
  // Some literals are split because a hex escape takes in all the hex digits that follow: without
  // the break, the a of \"ab\" would join \\x7F.
  const std::vector<Case> cases = {
      {"ended by CR", "secret\r", State::Line, "secret"},
      {"ended by LF", "secret\n", State::Line, "secret"},
      {"not ended yet", "sec", State::Typing, "sec"},
      {"an empty line", "\r", State::Line, ""},
      {"DEL erases", "secrex\x7Ft\r", State::Line, "secret"},
      {"^H erases too", "secrex\bt\r", State::Line, "secret"},
      {"erasing an empty line",
       "\x7F\x7F"
       "ab\r",
       State::Line, "ab"},
      {"a UTF-8 character erased whole",
       "gr\xC3\xBC\x7F"
       "u\r",
       State::Line, "gru"},
      {"a three-byte character", "a\xE2\x82\xAC\x7F\r", State::Line, "a"},
      {"^U kills the line", "wrong\x15right\r", State::Line, "right"},
      {"^W erases a word and its blanks", "one two  \x17three\r", State::Line, "one three"},
      {"^D on an empty line", "\x04", State::NoLine, ""},
      {"^D within a line does nothing",
       "ab\x04"
       "c\r",
       State::Line, "abc"},
      {"other control characters are entered", "a\tb\x16\r", State::Line, "a\tb\x16"},
      {"nothing after the end", "ab\rcd", State::Line, "ab"},
      {"blanks and commas kept", " \"a, b\" \r", State::Line, " \"a, b\" "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Typed typed = typeInto(c.typed);
    EXPECT_EQ(typed.state, c.state);
    EXPECT_EQ(typed.line, c.line);
  }
}

// In a one-byte set each byte is a character; keys set to 0 are no keys, and a NUL is entered.
TEST(HiddenLineEditor, TheSettingsDecideTheKeys) {
  const LineEditingKeys latin{.erase = 8, .kill = 0, .wordErase = 0, .endOfInput = 0};
  // Without UTF-8 one erase takes one byte, so of the two bytes C3 BC the first stays.
  EXPECT_EQ(typeInto("gr\xC3\xBC\b\r", latin).line, "gr\xC3");
  // The lengths are given because the text contains a NUL, at which a plain literal would end:
  // seven bytes typed, six kept without the CR.
  EXPECT_EQ(typeInto(std::string("a\0b\x15\x17\x04\r", 7), latin).line,
            std::string("a\0b\x15\x17\x04", 6));
  const LineEditingKeys hash{.erase = '#', .kill = '@', .wordErase = 0, .endOfInput = 0};
  // Printable characters can be editing keys too: # takes away b, @ kills the remaining ac, and xy
  // is left.
  EXPECT_EQ(typeInto("ab#c@xy\r", hash).line, "xy");
}

// The room is the line's: typing past it is refused, and an erased byte leaves nothing behind.
TEST(HiddenLineEditor, AFullLineIsTooLongAndErasedBytesAreWiped) {
  // A line that fills the room exactly is accepted; one byte more is refused at once, without
  // waiting for the line's end.
  EXPECT_EQ(typeInto(std::string(SecretLine::capacity, 'a') + "\r").state, State::Line);
  EXPECT_EQ(typeInto(std::string(SecretLine::capacity + 1, 'a')).state, State::TooLong);

  SecretLine line;
  HiddenLineEditor editor(line, usualKeys);
  for (const char byte : std::string_view("secret\x15")) editor.take(byte);
  // Looks at the storage itself, since the text would be empty after ^U even if the bytes were
  // still there.
  EXPECT_EQ(std::string(line.bytes.data(), 6), std::string(6, '\0'));
}

}  // namespace
}  // namespace varko::host
