/*
 * Checks the table that turns a key press or a redirected byte into two meanings at once: what the
 * line editor does with it and what a single-key read returns. Rows of keys and expected meanings
 * are fed to one parameterised test for the keyboard and another for redirected input, since the
 * same code can mean different things from the two sources. Keys the editor refuses still count
 * for a single-key read, whereas ignored keys count for neither.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/KeyTranslation.h"

namespace varko {
namespace {

// One key press with both results expected of it. The order of the members matters, as the tables
// below fill them by position.
struct Row {
  std::string name;
  KeyPress key;
  EditorKey editor;
  // Nothing means that a single-key read passes the key over; 0 is a real result, given for keys
  // without a character.
  std::optional<std::uint8_t> single;
};

// A press has a character code and a scan code, and 0 stands for the one that is absent. Here only
// the character is set.
KeyPress character(std::uint8_t code) {
  return {code, 0};
}
// The reverse: no character, so the scan code alone decides the meaning.
KeyPress special(std::uint8_t scanCode) {
  return {0, scanCode};
}

// Without this, GoogleTest would print the raw bytes of the row when a check fails.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

class KeyboardTranslation : public testing::TestWithParam<Row> {};

// One call gives both meanings, so the two readers cannot disagree about which keys are ignored.
TEST_P(KeyboardTranslation, GivesTheEditorMeaningAndTheSingleKeyResult) {
  const Row& row = GetParam();
  const KeyMeaning meaning = translateKey(row.key, KeySource::Keyboard);
  EXPECT_EQ(meaning.editor, row.editor);
  EXPECT_EQ(meaning.single, row.single);
}

// From the keyboard, codes 224, 240 and 253 are ignored, while their neighbours 225, 252, 254 and
// 255 are typed as they are. The last row has both codes set: the character wins, so 'a' is typed
// although the scan code alone would be refused.
INSTANTIATE_TEST_SUITE_P(
    Characters, KeyboardTranslation,
    testing::Values(Row{"blank", character(32), typed(32), 32},
                    Row{"letter", character('p'), typed('p'), 'p'},
                    Row{"tilde", character(126), typed(126), 126},
                    Row{"CtrlBackspace", character(127), typed(127), 127},
                    Row{"umlaut", character(132), typed(132), 132},
                    Row{"sharpS", character(225), typed(225), 225},
                    Row{"code252", character(252), typed(252), 252},
                    Row{"code254", character(254), typed(254), 254},
                    Row{"code255", character(255), typed(255), 255},
                    Row{"code253Ignored", character(253), ignored, std::nullopt},
                    Row{"code224Ignored", character(224), ignored, std::nullopt},
                    Row{"code240Ignored", character(240), ignored, std::nullopt},
                    Row{"letterWithItsScanCode", {'a', scan::AltA}, typed('a'), 'a'}),
    [](const auto& info) { return info.param.name; });

// In every row the single-key result is the code itself, whatever the editor makes of it: code 7
// is refused by the editor but read as 7, and code 3 is a break there but read as 3. Several codes
// repeat an editing key, such as 2, which moves a word left like Ctrl with the left arrow. Code 10
// is a command that does nothing, which is distinct from a refusal. Codes without an editing
// function, such as 1 or 26, are typed into the line.
INSTANTIATE_TEST_SUITE_P(
    ControlCharacters, KeyboardTranslation,
    testing::Values(
        Row{"CtrlA", character(1), typed(1), 1},
        Row{"CtrlB", character(2), command(EditCommand::WordLeft), 2},
        Row{"CtrlC", character(3), command(EditCommand::Break), 3},
        Row{"CtrlD", character(4), typed(4), 4},
        Row{"CtrlE", character(5), command(EditCommand::DeleteToEnd), 5},
        Row{"CtrlF", character(6), command(EditCommand::WordRight), 6},
        Row{"CtrlG", character(7), refused, 7},
        Row{"Backspace", character(8), command(EditCommand::Backspace), 8},
        Row{"Tab", character(9), command(EditCommand::Tab), 9},
        Row{"CtrlJ", character(10), command(EditCommand::Nothing), 10},
        Row{"CtrlK", character(11), command(EditCommand::StartOfLine), 11},
        Row{"CtrlL", character(12), refused, 12},
        Row{"Enter", character(13), command(EditCommand::Accept), 13},
        Row{"CtrlN", character(14), command(EditCommand::EndOfLine), 14},
        Row{"CtrlO", character(15), typed(15), 15}, Row{"CtrlP", character(16), typed(16), 16},
        Row{"CtrlQ", character(17), typed(17), 17},
        Row{"CtrlR", character(18), command(EditCommand::InsertToggle), 18},
        Row{"CtrlS", character(19), typed(19), 19},
        Row{"CtrlT", character(20), command(EditCommand::KeyLineToggle), 20},
        Row{"CtrlU", character(21), command(EditCommand::EraseLine), 21},
        Row{"CtrlV", character(22), typed(22), 22}, Row{"CtrlW", character(23), typed(23), 23},
        Row{"CtrlX", character(24), typed(24), 24}, Row{"CtrlY", character(25), typed(25), 25},
        Row{"CtrlZ", character(26), typed(26), 26},
        Row{"Esc", character(27), command(EditCommand::EraseLine), 27},
        Row{"CtrlBackslash", character(28), command(EditCommand::CursorRight), 28},
        Row{"CtrlRightBracket", character(29), command(EditCommand::CursorLeft), 29},
        Row{"CtrlCaret", character(30), refused, 30},
        Row{"CtrlUnderscore", character(31), refused, 31}),
    [](const auto& info) { return info.param.name; });

// These keys act in the editor, yet a single-key read gives 0 for all of them, so its caller
// cannot tell Home from F1. The function keys share one editor meaning that does not say which was
// pressed.
INSTANTIATE_TEST_SUITE_P(
    KeysWithoutCharacter, KeyboardTranslation,
    testing::Values(Row{"Home", special(scan::Home), command(EditCommand::StartOfLine), 0},
                    Row{"End", special(scan::End), command(EditCommand::EndOfLine), 0},
                    Row{"Left", special(scan::Left), command(EditCommand::CursorLeft), 0},
                    Row{"Right", special(scan::Right), command(EditCommand::CursorRight), 0},
                    Row{"CtrlLeft", special(scan::CtrlLeft), command(EditCommand::WordLeft), 0},
                    Row{"CtrlRight", special(scan::CtrlRight), command(EditCommand::WordRight), 0},
                    Row{"CtrlEnd", special(scan::CtrlEnd), command(EditCommand::DeleteToEnd), 0},
                    Row{"Ins", special(scan::Ins), command(EditCommand::InsertToggle), 0},
                    Row{"Del", special(scan::Del), command(EditCommand::Delete), 0},
                    Row{"CtrlBreak", special(scan::CtrlBreak), command(EditCommand::Break), 0},
                    Row{"F1", special(scan::F1), functionKey, 0},
                    Row{"F10", special(scan::F10), functionKey, 0},
                    Row{"F11", special(scan::F11), functionKey, 0},
                    Row{"F12", special(scan::F12), functionKey, 0}),
    [](const auto& info) { return info.param.name; });

// Refused is not ignored: the editor has no use for these keys, but a single-key read still ends
// on them with 0. Function keys with Shift, Ctrl or Alt belong here, unlike the plain ones above.
INSTANTIATE_TEST_SUITE_P(
    RefusedKeys, KeyboardTranslation,
    testing::Values(
        Row{"Up", special(scan::Up), refused, 0}, Row{"Down", special(scan::Down), refused, 0},
        Row{"PgUp", special(scan::PgUp), refused, 0}, Row{"PgDn", special(scan::PgDn), refused, 0},
        Row{"CtrlHome", special(scan::CtrlHome), refused, 0},
        Row{"CtrlPgUp", special(scan::CtrlPgUp), refused, 0},
        Row{"CtrlPgDn", special(scan::CtrlPgDn), refused, 0},
        Row{"ShiftTab", special(scan::ShiftTab), refused, 0},
        Row{"Ctrl2", special(scan::Ctrl2), refused, 0},
        Row{"CtrlPrtSc", special(scan::CtrlPrtSc), refused, 0},
        Row{"ForeignCharacter", special(scan::ForeignCharacter), refused, 0},
        Row{"ShiftF1", special(scan::ShiftF1), refused, 0},
        Row{"CtrlF1", special(scan::CtrlF1), refused, 0},
        Row{"AltF10", special(scan::AltF10), refused, 0},
        Row{"ShiftF11", special(scan::ShiftF11), refused, 0},
        Row{"AltF12", special(scan::AltF12), refused, 0},
        Row{"AltQ", special(scan::AltQ), refused, 0}, Row{"AltP", special(scan::AltP), refused, 0},
        Row{"AltA", special(scan::AltA), refused, 0}, Row{"AltL", special(scan::AltL), refused, 0},
        Row{"AltZ", special(scan::AltZ), refused, 0}, Row{"AltM", special(scan::AltM), refused, 0},
        Row{"Alt1", special(scan::Alt1), refused, 0}, Row{"Alt0", special(scan::Alt0), refused, 0},
        Row{"AltMinus", special(scan::AltMinus), refused, 0},
        Row{"AltEquals", special(scan::AltEquals), refused, 0}),
    [](const auto& info) { return info.param.name; });

// These count as if never pressed, so a single-key read goes on waiting. A scan code that the
// table does not know, such as 0xFF, is treated the same way.
INSTANTIATE_TEST_SUITE_P(
    IgnoredKeys, KeyboardTranslation,
    testing::Values(Row{"AltBackspace", special(scan::AltBackspace), ignored, std::nullopt},
                    Row{"AltEnter", special(scan::AltEnter), ignored, std::nullopt},
                    Row{"AltEsc", special(scan::AltEsc), ignored, std::nullopt},
                    Row{"AltSemicolon", special(scan::AltSemicolon), ignored, std::nullopt},
                    Row{"AltComma", special(scan::AltComma), ignored, std::nullopt},
                    Row{"AltLeftBracket", special(scan::AltLeftBracket), ignored, std::nullopt},
                    Row{"CtrlUp", special(scan::CtrlUp), ignored, std::nullopt},
                    Row{"CtrlDown", special(scan::CtrlDown), ignored, std::nullopt},
                    Row{"CtrlDel", special(scan::CtrlDel), ignored, std::nullopt},
                    Row{"AltHome", special(scan::AltHome), ignored, std::nullopt},
                    Row{"AltTab", special(scan::AltTab), ignored, std::nullopt},
                    Row{"unknownScanCode", special(0xFF), ignored, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// A redirected byte is the key producing its code, with a few exceptions; the single-key read
// returns every byte unchanged.
struct ByteRow {
  std::string name;
  // Also the expected single-key result, so a row needs no separate member for it.
  std::uint8_t byte;
  EditorKey editor;
};

// A separate overload, because the byte tables have a row type of their own.
void PrintTo(const ByteRow& row, std::ostream* os) {
  *os << row.name;
}

// A fixture of its own, because the parameter type is part of the class.
class RedirectedTranslation : public testing::TestWithParam<ByteRow> {};

TEST_P(RedirectedTranslation, GivesTheEditorMeaningAndTheByteItself) {
  const ByteRow& row = GetParam();
  // A redirected byte has no scan code, so the second member stays 0; the source tells
  // translateKey which set of rules to use.
  const KeyMeaning meaning = translateKey({row.byte, 0}, KeySource::RedirectedInput);
  EXPECT_EQ(meaning.editor, row.editor);
  // This holds even for bytes the editor refuses or changes: 0 is read as 0, though the editor
  // enters 254 for it.
  EXPECT_EQ(meaning.single, row.byte);
}

// The exceptions are bytes 0 and 254: 0 enters code 254, and 254 itself is refused. Bytes 224, 240
// and 253 are typed here, though the keyboard rules ignore them. The control codes listed act as
// they do from the keyboard, so a carriage return accepts the line and the line feed of a CR LF
// pair after it does nothing.
INSTANTIATE_TEST_SUITE_P(
    Bytes, RedirectedTranslation,
    testing::Values(ByteRow{"zeroEnters254", 0, typed(254)},
                    ByteRow{"byte254Refused", 254, refused},
                    ByteRow{"byte224Entered", 224, typed(224)},
                    ByteRow{"byte240Entered", 240, typed(240)},
                    ByteRow{"byte253Entered", 253, typed(253)}, ByteRow{"letter", 'x', typed('x')},
                    ByteRow{"byte255", 255, typed(255)},
                    ByteRow{"carriageReturnAccepts", 13, command(EditCommand::Accept)},
                    ByteRow{"lineFeedDoesNothing", 10, command(EditCommand::Nothing)},
                    ByteRow{"backspace", 8, command(EditCommand::Backspace)},
                    ByteRow{"tab", 9, command(EditCommand::Tab)},
                    ByteRow{"escErases", 27, command(EditCommand::EraseLine)},
                    ByteRow{"ctrlCBreaks", 3, command(EditCommand::Break)},
                    ByteRow{"bellRefused", 7, refused}, ByteRow{"ctrlA", 1, typed(1)}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace varko
