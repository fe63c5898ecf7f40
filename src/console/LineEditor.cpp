/*
 * Applies translated keys to one fixed-size line and reports changes of text and cursor to a
 * LineOutput. Typed characters collect in a small group that goes into the text in one step; a
 * command, a refused key or a function key first enters that group, so edits happen in typing
 * order. Text, length and cursor are updated before the output is called, which therefore sees the
 * finished state. Throughout, cursor_ <= length_ <= maxLength holds, and the bytes of text_ past
 * length_ are zero.
 */
#include "console/LineEditor.h"

#include <algorithm>

#include "base/Wipe.h"
#include "console/TabStops.h"

namespace varko {
namespace {

enum class InsertEffect { Off, Unchanged, Flipped };

struct InsertRow {
  EditCommand command;
  InsertEffect effect;
};

// Every command not listed turns insert mode off.
constexpr InsertRow insertEffects[] = {
    {EditCommand::Backspace, InsertEffect::Unchanged},
    {EditCommand::Delete, InsertEffect::Unchanged},
    {EditCommand::Tab, InsertEffect::Unchanged},
    {EditCommand::KeyLineToggle, InsertEffect::Unchanged},
    {EditCommand::Break, InsertEffect::Unchanged},
    {EditCommand::InsertToggle, InsertEffect::Flipped},
};

// A linear search of the exceptions; falling through to Off means that even Accept and Nothing end
// insert mode.
InsertEffect insertEffectOf(EditCommand command) {
  for (const InsertRow& row : insertEffects) {
    if (row.command == command) return row.effect;
  }
  return InsertEffect::Off;
}

// As long as the widest tab step, because Tab takes a prefix of it; a larger tabWidth would need
// more blanks here.
constexpr std::string_view blanks = "        ";

bool isWordCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

LineEditor::~LineEditor() {
  wipeBytes(text_.data(), text_.size());
  wipeBytes(gathered_.data(), gathered_.size());
}

LineEditor::Outcome LineEditor::act(const EditorKey& key, bool moreComing) {
  using Kind = EditorKey::Kind;
  switch (key.kind) {
    case Kind::Character:
      gather(static_cast<char>(key.character), moreComing);
      return Outcome::Editing;
    case Kind::Command:
      enterGathered();
      return perform(key.command);
    case Kind::Refused:
      enterGathered();
      output_.bell();
      return Outcome::Editing;
    case Kind::FunctionKey:
      enterGathered();
      return Outcome::Editing;
    case Kind::Ignored:
      return Outcome::Editing;
  }
  return Outcome::Editing;
}

void LineEditor::endOfInput() {
  enterGathered();
  moveTo(length_);
}

void LineEditor::gather(char character, bool moreComing) {
  // A full group is entered before the next character is stored: the 17th of a burst first enters
  // the 16 before it, then starts a new group.
  if (gatheredCount_ == maxGroup) enterGathered();
  gathered_[gatheredCount_++] = character;
  if (!moreComing) enterGathered();
}

void LineEditor::enterGathered() {
  if (gatheredCount_ == 0) return;
  enter({gathered_.data(), gatheredCount_});
  // Wiped only after enter has returned, since enter reads the characters through a view of this
  // same array.
  wipeBytes(gathered_.data(), gatheredCount_);
  gatheredCount_ = 0;
}

void LineEditor::enter(std::string_view group) {
  // Overwriting needs room only for what goes past the end of the text. The characters that fit
  // are entered however the keys were grouped, so that a pasted line always gives the same text.
  const std::size_t room = maxLength - (insert_ ? length_ : cursor_);
  // With insert mode on and 250 characters in the line, room is 5, so a group of 8 enters 5 and
  // rings once for the other 3.
  const std::string_view fitting = group.substr(0, std::min(group.size(), room));
  if (!fitting.empty()) enterFitting(fitting);
  if (fitting.size() < group.size()) output_.bell();
}

void LineEditor::enterFitting(std::string_view characters) {
  const std::size_t n = characters.size();
  // Overwriting 4 characters at cursor 3 of a 5-character line ends at 7, so the line grows by 2;
  // ending inside the text gives 0.
  const std::size_t growth = insert_ ? n : std::max(cursor_ + n, length_) - length_;
  const std::size_t from = cursor_;
  const std::size_t oldLength = length_;
  if (insert_) {
    // The tail moves right over itself, so it is copied from its end; a forward copy would
    // overwrite characters not yet moved.
    std::copy_backward(text_.begin() + cursor_, text_.begin() + length_,
                       text_.begin() + length_ + n);
  }
  std::copy(characters.begin(), characters.end(), text_.begin() + cursor_);
  length_ += growth;
  cursor_ += n;
  output_.changed(text(), from, oldLength, cursor_);
}

LineEditor::Outcome LineEditor::perform(EditCommand command) {
  // The mode is settled before the command runs, so a command that enters blanks below already
  // uses the new mode.
  switch (insertEffectOf(command)) {
    case InsertEffect::Off:
      insert_ = false;
      break;
    case InsertEffect::Flipped:
      insert_ = !insert_;
      break;
    case InsertEffect::Unchanged:
      break;
  }
  switch (command) {
    case EditCommand::Accept:
      return Outcome::Accepted;
    case EditCommand::Break: {
      // The line is shown whole, with the cursor after it, before the run ends.
      const std::size_t from = cursor_;
      cursor_ = length_;
      // Old and new length are equal, so nothing is blanked; the text from the old cursor on is
      // just written again.
      output_.changed(text(), from, length_, cursor_);
      return Outcome::Break;
    }
    case EditCommand::EraseLine:
      // Set before cutAt, which reports cursor_ to the output and does not move it.
      cursor_ = 0;
      cutAt(0);
      break;
    case EditCommand::StartOfLine:
      moveTo(0);
      break;
    case EditCommand::EndOfLine:
      moveTo(length_);
      break;
    case EditCommand::CursorLeft:
      if (cursor_ > 0) moveTo(cursor_ - 1);
      break;
    case EditCommand::CursorRight:
      if (cursor_ < length_) {
        moveTo(cursor_ + 1);
      } else {
        // At the end of the text, moving right adds a blank; in a full line enter only rings the
        // bell.
        enter(" ");
      }
      break;
    case EditCommand::WordLeft:
      moveTo(wordLeft());
      break;
    case EditCommand::WordRight:
      moveTo(wordRight());
      break;
    case EditCommand::DeleteToEnd:
      cutAt(cursor_);
      break;
    case EditCommand::Backspace:
      if (cursor_ > 0) {
        --cursor_;
        removeAt(cursor_);
      } else if (length_ > 0) {
        // At the start of the line there is nothing to the left, so the first character goes
        // instead and the cursor stays.
        removeAt(0);
      }
      break;
    case EditCommand::Delete:
      if (cursor_ < length_) removeAt(cursor_);
      break;
    case EditCommand::Tab:
      // From cursor 10 this enters 6 blanks and reaches 16; from a tab stop it enters all 8. With
      // insert mode off they overwrite the text there.
      enter(blanks.substr(0, tabWidth - cursor_ % tabWidth));
      break;
    case EditCommand::KeyLineToggle:
      output_.toggleKeyLine();
      break;
    case EditCommand::InsertToggle:
    case EditCommand::Nothing:
      break;
  }
  return Outcome::Editing;
}

// Needs index < length_. The caller has already put cursor_ where it belongs after the removal.
void LineEditor::removeAt(std::size_t index) {
  const std::size_t oldLength = length_;
  std::copy(text_.begin() + index + 1, text_.begin() + length_, text_.begin() + index);
  --length_;
  // The shift leaves a second copy of the last character here; clearing it keeps the unused bytes
  // zero.
  text_[length_] = 0;
  output_.changed(text(), index, oldLength, cursor_);
}

// Callers pass an index not below cursor_, otherwise the cursor would be left past the end of the
// text.
void LineEditor::cutAt(std::size_t index) {
  const std::size_t oldLength = length_;
  std::fill(text_.begin() + index, text_.begin() + length_, 0);
  length_ = index;
  output_.changed(text(), index, oldLength, cursor_);
}

void LineEditor::moveTo(std::size_t index) {
  cursor_ = index;
  output_.cursorMoved(cursor_);
}

// Skips separators first, then the word: in "ab  cd" cursor 6 goes to 4, and cursor 4 goes to 0.
std::size_t LineEditor::wordLeft() const {
  std::size_t i = cursor_;
  while (i > 0 && !isWordCharacter(text_[i - 1])) --i;
  while (i > 0 && isWordCharacter(text_[i - 1])) --i;
  return i;
}

// Skips the rest of the word, then the separators, so it stops at the next word's first character
// or at length_.
std::size_t LineEditor::wordRight() const {
  std::size_t i = cursor_;
  while (i < length_ && isWordCharacter(text_[i])) ++i;
  while (i < length_ && !isWordCharacter(text_[i])) ++i;
  return i;
}

}  // namespace varko
