#include "console/KeyTranslation.h"

#include <array>
#include <cstddef>
#include <span>

#include "base/KeyboardCharacters.h"

namespace varko {
namespace {

using Kind = EditorKey::Kind;

struct CodeRow {
  std::uint8_t code;
  EditorKey key;
};

// Character codes that are not simply entered, whatever their source.
constexpr CodeRow controlCharacters[] = {
    {2, command(EditCommand::WordLeft)},        // Ctrl-B
    {3, command(EditCommand::Break)},           // Ctrl-C
    {5, command(EditCommand::DeleteToEnd)},     // Ctrl-E
    {6, command(EditCommand::WordRight)},       // Ctrl-F
    {7, refused},                               // Ctrl-G
    {8, command(EditCommand::Backspace)},       // Backspace, Ctrl-H
    {9, command(EditCommand::Tab)},             // Tab, Ctrl-I
    {10, command(EditCommand::Nothing)},        // Ctrl-J, Ctrl-Enter
    {11, command(EditCommand::StartOfLine)},    // Ctrl-K
    {12, refused},                              // Ctrl-L
    {13, command(EditCommand::Accept)},         // Enter, Ctrl-M
    {14, command(EditCommand::EndOfLine)},      // Ctrl-N
    {18, command(EditCommand::InsertToggle)},   // Ctrl-R
    {20, command(EditCommand::KeyLineToggle)},  // Ctrl-T
    {21, command(EditCommand::EraseLine)},      // Ctrl-U
    {27, command(EditCommand::EraseLine)},      // Esc
    {28, command(EditCommand::CursorRight)},    // Ctrl-Backslash
    {29, command(EditCommand::CursorLeft)},     // Ctrl-]
    {30, refused},                              // Ctrl-^
    {31, refused},                              // Ctrl-_
};

// A redirected byte 0 cannot be a key without a character, and 254 stands in for it.
constexpr CodeRow redirectedBytes[] = {{0, typed(254)}, {254, refused}};

struct ScanRow {
  std::uint8_t first;
  std::uint8_t last;
  EditorKey key;
};

// Keys without a character; every scan code not listed is ignored.
constexpr ScanRow scanKeys[] = {
    {scan::Home, scan::Home, command(EditCommand::StartOfLine)},
    {scan::End, scan::End, command(EditCommand::EndOfLine)},
    {scan::Left, scan::Left, command(EditCommand::CursorLeft)},
    {scan::Right, scan::Right, command(EditCommand::CursorRight)},
    {scan::CtrlLeft, scan::CtrlLeft, command(EditCommand::WordLeft)},
    {scan::CtrlRight, scan::CtrlRight, command(EditCommand::WordRight)},
    {scan::CtrlEnd, scan::CtrlEnd, command(EditCommand::DeleteToEnd)},
    {scan::Ins, scan::Ins, command(EditCommand::InsertToggle)},
    {scan::Del, scan::Del, command(EditCommand::Delete)},
    {scan::CtrlBreak, scan::CtrlBreak, command(EditCommand::Break)},
    {scan::F1, scan::F10, functionKey},
    {scan::F11, scan::F12, functionKey},
    {scan::Up, scan::Up, refused},
    {scan::Down, scan::Down, refused},
    {scan::PgUp, scan::PgUp, refused},
    {scan::PgDn, scan::PgDn, refused},
    {scan::CtrlHome, scan::CtrlHome, refused},
    {scan::CtrlPgUp, scan::CtrlPgUp, refused},
    {scan::CtrlPgDn, scan::CtrlPgDn, refused},
    {scan::ShiftTab, scan::ShiftTab, refused},
    {scan::Ctrl2, scan::Ctrl2, refused},
    {scan::CtrlPrtSc, scan::CtrlPrtSc, refused},
    {scan::ShiftF1, scan::AltF10, refused},  // F1 to F10 with Shift, Ctrl or Alt
    {scan::ShiftF11, scan::AltF12, refused},
    {scan::AltQ, scan::AltP, refused},
    {scan::AltA, scan::AltL, refused},
    {scan::AltZ, scan::AltM, refused},
    {scan::Alt1, scan::AltEquals, refused},  // the digits, minus and equals
    {scan::ForeignCharacter, scan::ForeignCharacter, refused},
};

using CodeTable = std::array<EditorKey, 256>;

constexpr CodeTable everyCodeEntered() {
  CodeTable table{};
  for (std::size_t code = 0; code < table.size(); ++code) {
    table[code] = typed(static_cast<std::uint8_t>(code));
  }
  return table;
}

constexpr CodeTable with(CodeTable table, std::span<const CodeRow> rows) {
  for (const CodeRow& row : rows) table[row.code] = row.key;
  return table;
}

// The keyboard's own exceptions.
constexpr CodeTable withoutIgnoredCodes(CodeTable table) {
  for (const std::uint8_t code : keyboardIgnoredCodes) table[code] = ignored;
  return table;
}

constexpr CodeTable keyboardTable =
    withoutIgnoredCodes(with(everyCodeEntered(), controlCharacters));
constexpr CodeTable redirectedTable =
    with(with(everyCodeEntered(), controlCharacters), redirectedBytes);

constexpr CodeTable scanTable() {
  CodeTable table{};
  for (const ScanRow& row : scanKeys) {
    for (std::size_t code = row.first; code <= row.last; ++code) table[code] = row.key;
  }
  return table;
}

constexpr CodeTable scanCodeTable = scanTable();

// A key without a character is known by its scan code; the single-key read returns code 0.
KeyMeaning fromKeyboard(KeyPress key) {
  const EditorKey editor =
      key.character != 0 ? keyboardTable[key.character] : scanCodeTable[key.scanCode];
  if (editor.kind == Kind::Ignored) return {editor, std::nullopt};
  return {editor, key.character};
}

}  // namespace

KeyMeaning translateKey(KeyPress key, KeySource source) {
  if (source == KeySource::RedirectedInput) {
    return {redirectedTable[key.character], key.character};
  }
  return fromKeyboard(key);
}

}  // namespace varko
