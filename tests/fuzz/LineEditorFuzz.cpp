// Key presses acted on by the line editor, compared after every one with a plain model of the
// editing rules, and with what the editor reported to its output: the text stays within 255
// characters without a code 0, the cursor within the text, and the shown line equals the text.
//
// Input: a byte whose low bit picks redirected input, then records of three bytes, each a key
// press (character, scan code) and a byte whose low bit says a further key press is waiting.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "console/KeyTranslation.h"
#include "console/LineEditor.h"

namespace varko::fuzz {
namespace {

using Kind = EditorKey::Kind;
using Outcome = LineEditor::Outcome;

// What the output was told: the line as shown and the cursor, each change checked on arrival.
class ShownLine : public LineOutput {
 public:
  void changed(std::string_view text, std::size_t from, std::size_t oldLength,
               std::size_t cursor) override {
    check(oldLength == shown.size(), "the old length is the length shown before");
    check(from <= oldLength && from <= text.size(), "the first changed position is in both texts");
    check(std::string_view(shown).substr(0, from) == text.substr(0, from),
          "nothing before the first changed position changed");
    check(cursor <= text.size(), "the cursor of a change lies within the text");
    shown = text;
    this->cursor = cursor;
  }
  void cursorMoved(std::size_t cursor) override {
    check(cursor <= shown.size(), "a cursor move stays within the text");
    this->cursor = cursor;
  }
  void bell() override { ++bells; }
  void toggleKeyLine() override { ++keyLineToggles; }

  std::string shown;
  std::size_t cursor = 0;
  int bells = 0;
  int keyLineToggles = 0;
};

// The editing rules written out plainly.
class ModelLine {
 public:
  Outcome act(const EditorKey& key, bool moreComing) {
    switch (key.kind) {
      case Kind::Character:
        if (pending.size() == LineEditor::maxGroup) enterPending();
        pending += static_cast<char>(key.character);
        if (!moreComing) enterPending();
        return Outcome::Editing;
      case Kind::Command:
        enterPending();
        return perform(key.command);
      case Kind::Refused:
        enterPending();
        ++bells;
        return Outcome::Editing;
      case Kind::FunctionKey:
        enterPending();
        return Outcome::Editing;
      case Kind::Ignored:
        return Outcome::Editing;
    }
    fail("unknown kind of key");
  }

  void endOfInput() {
    enterPending();
    cursor = text.size();
  }

  std::string text;
  std::size_t cursor = 0;
  bool insert = false;
  int bells = 0;
  int keyLineToggles = 0;

 private:
  static bool isWordCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  }

  void enterPending() {
    if (pending.empty()) return;
    enter(pending);
    pending.clear();
  }

  // One character after the other while the line has room; one bell for the rest, if any.
  void enter(const std::string& group) {
    for (const char c : group) {
      std::string next = text;
      if (insert || cursor == text.size()) {
        next.insert(cursor, 1, c);
      } else {
        next[cursor] = c;
      }
      if (next.size() > LineEditor::maxLength) {
        ++bells;
        return;
      }
      text = next;
      ++cursor;
    }
  }

  Outcome perform(EditCommand command) {
    using enum EditCommand;
    switch (command) {
      case Backspace:
      case Delete:
      case Tab:
      case KeyLineToggle:
      case Break:
        break;
      case InsertToggle:
        insert = !insert;
        break;
      default:
        insert = false;
    }
    switch (command) {
      case Accept:
        return Outcome::Accepted;
      case Break:
        cursor = text.size();
        return Outcome::Break;
      case EraseLine:
        text.clear();
        cursor = 0;
        break;
      case StartOfLine:
        cursor = 0;
        break;
      case EndOfLine:
        cursor = text.size();
        break;
      case CursorLeft:
        if (cursor > 0) --cursor;
        break;
      case CursorRight:
        if (cursor < text.size()) {
          ++cursor;
        } else {
          enter(" ");
        }
        break;
      case WordLeft:
        while (cursor > 0 && !isWordCharacter(text[cursor - 1])) --cursor;
        while (cursor > 0 && isWordCharacter(text[cursor - 1])) --cursor;
        break;
      case WordRight:
        while (cursor < text.size() && isWordCharacter(text[cursor])) ++cursor;
        while (cursor < text.size() && !isWordCharacter(text[cursor])) ++cursor;
        break;
      case DeleteToEnd:
        text.resize(cursor);
        break;
      case Backspace:
        if (cursor > 0) {
          --cursor;
          text.erase(cursor, 1);
        } else if (!text.empty()) {
          text.erase(0, 1);
        }
        break;
      case Delete:
        if (cursor < text.size()) text.erase(cursor, 1);
        break;
      case Tab:
        enter(std::string(8 - cursor % 8, ' '));
        break;
      case KeyLineToggle:
        ++keyLineToggles;
        break;
      case InsertToggle:
      case Nothing:
        break;
    }
    return Outcome::Editing;
  }

  std::string pending;
};

// One line input: the editor under test, what it showed, and the model.
struct Line {
  ShownLine output;
  LineEditor editor{output};
  ModelLine model;

  void compare() const {
    const std::string_view text = editor.text();
    check(text.size() <= LineEditor::maxLength, "the text holds at most 255 characters");
    check(editor.cursor() <= text.size(), "the cursor lies within the text");
    check(text.find('\0') == std::string_view::npos, "the text holds no code 0");
    check(output.shown == text, "the shown line equals the text");
    check(output.cursor == editor.cursor(), "the shown cursor is the insertion point");
    check(text == model.text, "the text follows the editing rules");
    check(editor.cursor() == model.cursor, "the cursor follows the editing rules");
    check(editor.insertMode() == model.insert, "insert mode follows the editing rules");
    check(output.bells == model.bells, "the bells follow the editing rules");
    check(output.keyLineToggles == model.keyLineToggles, "the key line follows the editing rules");
  }
};

}  // namespace
}  // namespace varko::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varko;
  using namespace varko::fuzz;
  ByteReader input(data, size);
  const KeySource source = (input.take() & 1) ? KeySource::RedirectedInput : KeySource::Keyboard;

  auto line = std::make_unique<Line>();
  while (input.remaining() >= 3) {
    const KeyPress press{input.take(), input.take()};
    const bool moreComing = input.take() & 1;
    const EditorKey key = translateKey(press, source).editor;

    const Outcome outcome = line->editor.act(key, moreComing);
    check(outcome == line->model.act(key, moreComing), "the outcome follows the editing rules");
    line->compare();
    const bool ends = key.kind == EditorKey::Kind::Command &&
                      (key.command == EditCommand::Accept || key.command == EditCommand::Break);
    check(ends == (outcome != Outcome::Editing), "exactly Accept and Break end the line");
    if (ends) line = std::make_unique<Line>();
  }
  line->editor.endOfInput();
  line->model.endOfInput();
  line->compare();
  return 0;
}
