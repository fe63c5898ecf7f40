// A whole line input on a console of any size, with the prompt anywhere on the screen, shown
// or hidden, from the keyboard or a redirected input. At every wait for a key, and at the end,
// every cell of the text area and the cursor are compared with what the line's text gives:
// the prompt, the text wrapped at the right edge and scrolled with the text area, blanks where
// a shorter text left them, and nothing at all of a hidden line. The text comes from a second
// editor fed the same keys; the answer, the line end and the redirected output are checked too.
//
// Input: columns, rows, a flags byte (hidden, input redirected, output redirected), the row and
// column where the prompt begins, the colours, the prompt's length and characters, then records
// of three bytes: a key press (character, scan code) and a byte whose low bit types it ahead.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "console/AnswerRule.h"
#include "console/Console.h"
#include "console/KeyTranslation.h"
#include "console/LineEditor.h"
#include "console/ReadEnds.h"
#include "errors/RunError.h"
#include "support/fakes/StringOutput.h"

namespace varko::fuzz {
namespace {

constexpr std::size_t maxKeys = 700;

class Screen : public Display {
 public:
  explicit Screen(ScreenSize size) : size_(size) {}
  ScreenSize size() const override { return size_; }
  void show(const Frame& frame) override {
    check(frame.cursorColumn >= 1 && frame.cursorColumn <= frame.size.columns,
          "the frame's cursor stands in a column of the screen");
    shape = frame.cursorShape;
  }
  void finish(int, int) override {}
  CursorShape shape = CursorShape::Hidden;

 private:
  ScreenSize size_;
};

struct Setup {
  ScreenSize size;
  bool hidden;
  Redirection redirection;
  int row;
  int column;
  int foreground;
  int background;
  std::string prompt;
  std::vector<KeyPress> keys;
  std::vector<bool> typedAhead;

  explicit Setup(ByteReader& input) {
    size.columns = 1 + input.take() % 80;
    size.rows = 2 + input.take() % 24;
    const std::uint8_t flags = input.take();
    hidden = flags & 1;
    redirection = {.inputIsConsole = !(flags & 2), .outputIsConsole = !(flags & 4)};
    row = 1 + input.take() % (size.rows - 1);
    column = 1 + input.take() % size.columns;
    foreground = input.take() % 32;
    background = input.take() % 16;
    for (std::size_t n = input.take() % 48; n > 0; --n) {
      const std::uint8_t c = input.take();
      prompt += static_cast<char>(c < 32 ? c + 32 : c);  // glyphs only, no control codes
    }
    while (input.remaining() >= 3 && keys.size() < maxKeys) {
      keys.push_back({input.take(), input.take()});
      typedAhead.push_back(input.take() & 1);
    }
  }

  KeySource source() const {
    return redirection.inputIsConsole ? KeySource::Keyboard : KeySource::RedirectedInput;
  }
  bool displayed() const { return redirection.inputIsConsole || redirection.outputIsConsole; }
  bool shown() const { return displayed() && !hidden; }
};

// Where the line and the prompt stand, counted in rows of an unscrolled screen: the text area
// has scrolled `scrolls` times, by exactly as much as the lowest place written or shown needs.
class Layout {
 public:
  explicit Layout(const Setup& setup)
      : width_(setup.size.columns),
        lastTextRow_(setup.size.rows - 1),
        row_(setup.row),
        promptStart_(setup.column - 1),
        promptLength_(setup.redirection.outputIsConsole ? setup.prompt.size() : 0),
        lineStart_(promptStart_ + promptLength_) {
    for (std::size_t i = 0; i < promptLength_; ++i) need(promptStart_ + i);
    if (setup.shown()) need(lineStart_);
  }

  int rowOf(std::size_t offset) const { return row_ + static_cast<int>(offset / width_); }
  int columnOf(std::size_t offset) const { return static_cast<int>(offset % width_) + 1; }
  void need(std::size_t offset) { scrolls = std::max(scrolls, rowOf(offset) - lastTextRow_); }
  void scroll() { ++scrolls; }

  // The place of a screen cell counted from column 1 of the prompt's row; nothing above it.
  std::optional<std::size_t> offsetOf(int screenRow, int column) const {
    const int row = screenRow + scrolls;
    if (row < row_) return std::nullopt;
    return static_cast<std::size_t>(row - row_) * width_ + (column - 1);
  }

  std::size_t promptStart() const { return promptStart_; }
  std::size_t promptLength() const { return promptLength_; }
  std::size_t lineStart() const { return lineStart_; }
  int scrolls = 0;

 private:
  std::size_t width_;
  int lastTextRow_;
  int row_;
  std::size_t promptStart_;
  std::size_t promptLength_;
  std::size_t lineStart_;
};

// The second editor's output: keeps the layout's scrolls and how far the line has reached.
class Reach : public LineOutput {
 public:
  Reach(Layout& layout, bool shown) : layout_(layout), shown_(shown) {}
  void changed(std::string_view text, std::size_t, std::size_t oldLength,
               std::size_t cursor) override {
    if (!shown_) return;
    const std::size_t end = std::max(text.size(), oldLength);
    if (end > 0) layout_.need(layout_.lineStart() + end - 1);
    extent = std::max(extent, end);
    cursorMoved(cursor);
  }
  void cursorMoved(std::size_t cursor) override {
    if (shown_ && cursor > 0) layout_.need(layout_.lineStart() + cursor);
  }
  void bell() override {}
  void toggleKeyLine() override {}
  std::size_t extent = 0;

 private:
  Layout& layout_;
  bool shown_;
};

class Run : public KeyInput {
 public:
  explicit Run(const Setup& setup)
      : setup_(setup),
        display_(setup.size),
        console_(display_, *this, output_, setup.redirection),
        layout_(setup),
        reach_(layout_, setup.shown()),
        editor_(reach_) {
    console_.setColours(setup.foreground, setup.background);
    console_.clearScreen();
    console_.setCursor(setup.row, setup.column);
    attribute_ = console_.screen().attribute();
  }

  void play() {
    std::optional<std::string> answer;
    try {
      answer =
          setup_.hidden ? console_.readHiddenLine(setup_.prompt) : console_.readLine(setup_.prompt);
    } catch (const BreakPressed&) {
      catchUp();
      check(lastOutcome_ == LineEditor::Outcome::Break, "only Break ends the run");
      compareScreen(lineCursor());
      compareOutput(setup_.redirection.outputIsConsole ? "" : setup_.prompt);
      return;
    } catch (const RunError& error) {
      check(error.errorNumber() == ErrorNumber::InputPastEndOfFile, "the end of the input is 62");
      if (rejected_) {
        check(!answerOf(editor_.text()), "a line is typed again only when the rule rejects it");
        return;
      }
      check(next_ == setup_.keys.size(), "the input had ended");
      editor_.endOfInput();
      compareScreen(lineCursor());
      compareOutput(setup_.redirection.outputIsConsole ? "" : setup_.prompt);
      return;
    }
    catchUp();
    check(lastOutcome_ == LineEditor::Outcome::Accepted, "only Accept returns an answer");
    const std::optional<std::string_view> expected = answerOf(editor_.text());
    check(expected && *answer == *expected, "the answer is the rule's answer of the text");
    acceptedScreen();
  }

  std::optional<KeyPress> nextKey() override {
    catchUp();
    if (lastOutcome_ == LineEditor::Outcome::Accepted) {
      // "Redo from start" follows; the screen after it is not modelled, so the input ends.
      rejected_ = true;
      return std::nullopt;
    }
    check(lastOutcome_ == LineEditor::Outcome::Editing, "the line goes on only while editing");
    compareScreen(lineCursor());
    compareOutput(setup_.redirection.outputIsConsole ? "" : setup_.prompt);
    const CursorShape expectedShape = !setup_.displayed()    ? CursorShape::Hidden
                                      : editor_.insertMode() ? CursorShape::HalfBlock
                                                             : CursorShape::Underline;
    check(display_.shape == expectedShape, "the cursor shows the mode while waiting");
    if (next_ == setup_.keys.size()) return std::nullopt;
    pendingKey_ = setup_.keys[next_++];
    return pendingKey_;
  }
  bool keyWaiting() override { return next_ < setup_.keys.size() && setup_.typedAhead[next_]; }
  void discardTypeahead() override {}

 private:
  // Acts on the key that the console took last, as the console did.
  void catchUp() {
    if (!pendingKey_) return;
    const EditorKey key = translateKey(*pendingKey_, setup_.source()).editor;
    const bool moreComing = key.kind == EditorKey::Kind::Character &&
                            (setup_.source() == KeySource::RedirectedInput || keyWaiting());
    lastOutcome_ = editor_.act(key, moreComing);
    pendingKey_.reset();
  }

  struct Place {
    int row;
    int column;
  };

  // Where the cursor stands while the line is edited: at the insertion point of a shown line
  // (on the top row while that lies above the screen), after the prompt otherwise.
  Place lineCursor() const {
    if (setup_.shown()) {
      const std::size_t offset = layout_.lineStart() + editor_.cursor();
      return {std::max(1, layout_.rowOf(offset) - layout_.scrolls), layout_.columnOf(offset)};
    }
    if (layout_.promptLength() == 0) return {setup_.row, setup_.column};
    const std::size_t last = layout_.lineStart() - 1;
    return {layout_.rowOf(last) - layout_.scrolls, layout_.columnOf(last) + 1};
  }

  std::uint8_t expectedCharacter(int row, int column) const {
    const std::optional<std::size_t> offset = layout_.offsetOf(row, column);
    if (!offset) return ' ';
    if (*offset >= layout_.promptStart() && *offset < layout_.lineStart()) {
      return static_cast<std::uint8_t>(setup_.prompt[*offset - layout_.promptStart()]);
    }
    if (*offset < layout_.lineStart() || !setup_.shown()) return ' ';
    const std::size_t index = *offset - layout_.lineStart();
    const std::string_view text = editor_.text();
    if (index < text.size()) return static_cast<std::uint8_t>(text[index]);
    return ' ';  // past the text, or where a longer text stood once
  }

  void compareScreen(Place cursor) const {
    const TextScreen& screen = console_.screen();
    for (int row = 1; row < setup_.size.rows; ++row) {
      for (int column = 1; column <= setup_.size.columns; ++column) {
        const ScreenCell& cell = screen.cell(row, column);
        if (cell.character != expectedCharacter(row, column)) {
          std::fprintf(stderr, "row %d column %d holds %u, not %u\n", row, column, cell.character,
                       expectedCharacter(row, column));
          fail("the text area shows the prompt and the line");
        }
        check(cell.attribute == attribute_, "the text area keeps the colours of the line");
      }
    }
    if (screen.cursorRow() != cursor.row || screen.cursorColumn() != cursor.column) {
      std::fprintf(stderr, "cursor at %d,%d, not %d,%d\n", screen.cursorRow(),
                   screen.cursorColumn(), cursor.row, cursor.column);
      fail("the cursor stands where the line puts it");
    }
  }

  void compareOutput(std::string_view expected) const {
    check(output_.bytes() == expected, "the redirected output holds what it should, no more");
  }

  // After Enter: the line end from where the cursor stood, and the shown text on the output.
  void acceptedScreen() {
    const Redirection redirection = setup_.redirection;
    Place cursor = lineCursor();
    if (redirection.outputIsConsole || redirection.inputIsConsole) {
      if (cursor.row >= setup_.size.rows - 1) {
        layout_.scroll();
        cursor = {setup_.size.rows - 1, 1};
      } else {
        cursor = {cursor.row + 1, 1};
      }
    }
    compareScreen(cursor);
    if (redirection.outputIsConsole) {
      compareOutput("");
    } else {
      std::string expected = setup_.prompt;
      if (!setup_.hidden) expected += editor_.text();
      compareOutput(expected + "\r\n");
    }
  }

  const Setup& setup_;
  Screen display_;
  test::StringOutput output_;
  Console console_;
  Layout layout_;
  Reach reach_;
  LineEditor editor_;
  std::uint8_t attribute_ = 7;
  std::size_t next_ = 0;
  std::optional<KeyPress> pendingKey_;
  LineEditor::Outcome lastOutcome_ = LineEditor::Outcome::Editing;
  bool rejected_ = false;
};

}  // namespace
}  // namespace varko::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  varko::fuzz::ByteReader input(data, size);
  const varko::fuzz::Setup setup(input);
  varko::fuzz::Run run(setup);
  run.play();
  return 0;
}
