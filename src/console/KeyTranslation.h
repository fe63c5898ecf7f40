#pragma once

#include <cstdint>
#include <optional>

#include "seams/KeyPress.h"

namespace varko {

enum class EditCommand : std::uint8_t {
  Accept,
  EraseLine,
  StartOfLine,
  EndOfLine,
  CursorLeft,
  CursorRight,
  WordLeft,
  WordRight,
  DeleteToEnd,
  Backspace,
  Delete,
  Tab,
  InsertToggle,
  KeyLineToggle,
  Break,
  Nothing,
};

// What a key press is in the line editor.
struct EditorKey {
  enum class Kind : std::uint8_t {
    Character,    // enters `character`
    Command,      // acts as `command`
    Refused,      // answered with the bell
    Ignored,      // no effect at all; gathered characters stay gathered
    FunctionKey,  // F1 to F12: no effect, but gathered characters are entered first
  };
  Kind kind = Kind::Ignored;
  std::uint8_t character = 0;
  EditCommand command = EditCommand::Nothing;
  friend bool operator==(const EditorKey&, const EditorKey&) = default;
};

// Each kind of editor key, as the tables write them.
constexpr EditorKey typed(std::uint8_t code) {
  return {EditorKey::Kind::Character, code};
}
constexpr EditorKey command(EditCommand c) {
  return {EditorKey::Kind::Command, 0, c};
}
inline constexpr EditorKey refused{EditorKey::Kind::Refused};
inline constexpr EditorKey ignored{EditorKey::Kind::Ignored};
inline constexpr EditorKey functionKey{EditorKey::Kind::FunctionKey};

// Both meanings of one key press.
struct KeyMeaning {
  EditorKey editor;
  // What the single-key read returns; nothing for a key it skips.
  std::optional<std::uint8_t> single;
  friend bool operator==(const KeyMeaning&, const KeyMeaning&) = default;
};

// The keyboard, or the bytes of a redirected standard input, which follow rules of their own.
enum class KeySource : std::uint8_t { Keyboard, RedirectedInput };

KeyMeaning translateKey(KeyPress key, KeySource source);

}  // namespace varko
