#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/KeyTranslation.h"

namespace varko {

// What the line editor does beyond its own state: showing the line, the bell, the key line.
class LineOutput {
 public:
  virtual ~LineOutput() = default;
  // The text changed from `from` on and was `oldLength` long; the insertion point is `cursor`.
  virtual void changed(std::string_view text, std::size_t from, std::size_t oldLength,
                       std::size_t cursor) = 0;
  virtual void cursorMoved(std::size_t cursor) = 0;
  virtual void bell() = 0;
  virtual void toggleKeyLine() = 0;
};

// The one line that a line input reads: its text, insertion point, insert mode and the
// typed-ahead characters gathered and not yet entered. It may hold a password, so both stores
// are wiped when it goes.
class LineEditor {
 public:
  static constexpr std::size_t maxLength = 255;
  static constexpr std::size_t maxGroup = 16;

  enum class Outcome { Editing, Accepted, Break };

  explicit LineEditor(LineOutput& output) : output_(output) {}
  ~LineEditor();
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // `moreComing`: a further key press is already there, so a typed character is gathered
  // rather than entered at once. On Break the gathered characters have been entered and the
  // cursor stands at the end of the text.
  Outcome act(const EditorKey& key, bool moreComing);
  // The input ended: the gathered characters are entered and the cursor goes to the end.
  void endOfInput();

  std::string_view text() const { return {text_.data(), length_}; }
  std::size_t cursor() const { return cursor_; }
  bool insertMode() const { return insert_; }

 private:
  void gather(char character, bool moreComing);
  void enterGathered();
  // Enters the characters of one group that fit in the line; the rest are refused with one bell.
  void enter(std::string_view group);
  void enterFitting(std::string_view characters);
  Outcome perform(EditCommand command);
  void removeAt(std::size_t index);
  void cutAt(std::size_t index);
  void moveTo(std::size_t index);
  std::size_t wordLeft() const;
  std::size_t wordRight() const;

  LineOutput& output_;
  std::array<char, maxLength> text_{};
  std::size_t length_ = 0;
  std::size_t cursor_ = 0;
  bool insert_ = false;
  std::array<char, maxGroup> gathered_{};
  std::size_t gatheredCount_ = 0;
};

}  // namespace varko
