#include <optional>

#include "console/AnswerRule.h"
#include "console/Console.h"
#include "console/KeyTranslation.h"
#include "console/LineEcho.h"
#include "console/LineEditor.h"
#include "console/ReadEnds.h"
#include "errors/RunError.h"

namespace varko {
namespace {

constexpr std::string_view redoFromStart = "Redo from start";

KeySource keySourceOf(Redirection redirection) {
  return redirection.inputIsConsole ? KeySource::Keyboard : KeySource::RedirectedInput;
}

CursorShape waitingCursor(bool displayed, bool insertMode) {
  if (!displayed) return CursorShape::Hidden;
  return insertMode ? CursorShape::HalfBlock : CursorShape::Underline;
}

}  // namespace

// One line input on the console: the editor acting on keys until Enter, then the line end.
class Console::LineInput {
 public:
  LineInput(Console& console, bool displayed) : console_(console), displayed_(displayed) {}

  // Acts on keys until Enter; Break ends the run from here.
  void editUntilAccepted(LineEditor& editor, std::source_location where) {
    const KeySource source = keySourceOf(console_.redirection_);
    for (;;) {
      console_.cursorShape_ = waitingCursor(displayed_, editor.insertMode());
      console_.present();
      const std::optional<KeyPress> key = console_.keys_.nextKey();
      console_.cursorShape_ = CursorShape::Hidden;
      if (!key) {
        editor.endOfInput();
        throw RunError(ErrorNumber::InputPastEndOfFile, where);
      }
      const EditorKey action = translateKey(*key, source).editor;
      // Typed-ahead characters are gathered; redirected bytes always are.
      const bool moreComing = action.kind == EditorKey::Kind::Character &&
                              (source == KeySource::RedirectedInput || console_.keys_.keyWaiting());
      switch (editor.act(action, moreComing)) {
        case LineEditor::Outcome::Accepted:
          return;
        case LineEditor::Outcome::Break:
          throw BreakPressed{};
        case LineEditor::Outcome::Editing:
          break;
      }
    }
  }

  // The line end after Enter, from where the cursor stood. A redirected standard output takes
  // the text of a shown line (never that of a hidden one) and its line end.
  void endAcceptedLine(std::string_view text, bool hidden) {
    const Redirection redirection = console_.redirection_;
    if (redirection.outputIsConsole) {
      console_.screen_.lineEnd();
      return;
    }
    console_.echoToOutput(hidden ? std::string_view{} : text);
    if (redirection.inputIsConsole) console_.screen_.lineEnd();
  }

 private:
  Console& console_;
  bool displayed_;
};

std::string Console::readKey() {
  const KeySource source = keySourceOf(redirection_);
  for (;;) {
    present();
    const std::optional<KeyPress> key = keys_.nextKey();
    if (!key) throw KeysRanOut{};
    if (const std::optional<std::uint8_t> code = translateKey(*key, source).single) {
      return std::string(1, static_cast<char>(*code));
    }
  }
}

std::string Console::readLine(std::string_view prompt, std::source_location where) {
  return readEditedLine(prompt, false, where);
}

std::string Console::readHiddenLine(std::string_view prompt, std::source_location where) {
  return readEditedLine(prompt, true, where);
}

std::string Console::readEditedLine(std::string_view prompt, bool hidden,
                                    std::source_location where) {
  // With both standard handles redirected nothing of the editing reaches the display.
  const bool displayed = redirection_.inputIsConsole || redirection_.outputIsConsole;
  for (;;) {
    for (const char c : prompt) putCharacter(static_cast<std::uint8_t>(c));
    LineEcho echo(screen_, displayed && !hidden);
    LineEditor editor(echo);
    LineInput input(*this, displayed);
    input.editUntilAccepted(editor, where);
    input.endAcceptedLine(editor.text(), hidden);
    if (const std::optional<std::string_view> answer = answerOf(editor.text())) {
      return std::string(*answer);
    }
    putCharacter('\r');
    writeLine(redoFromStart);
  }
}

void Console::discardTypeahead() {
  keys_.discardTypeahead();
}

void Console::awaitAnyKey() {
  present();
  keys_.nextKey();
}

}  // namespace varko
