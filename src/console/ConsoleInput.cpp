#include <optional>

#include "console/AnswerRule.h"
#include "console/Console.h"
#include "console/KeyTranslation.h"
#include "console/LineEcho.h"
#include "console/LineEditor.h"
#include "errors/RunError.h"

namespace varko {
namespace {

constexpr int inputPastEndOfFile = 62;
constexpr std::string_view redoFromStart = "Redo from start";

KeySource keySourceOf(Redirection redirection) {
  return redirection.inputIsConsole ? KeySource::Keyboard : KeySource::RedirectedInput;
}

CursorShape waitingCursor(bool displayed, bool insertMode) {
  if (!displayed) return CursorShape::Hidden;
  return insertMode ? CursorShape::HalfBlock : CursorShape::Underline;
}

// Acts on keys until Enter; Break and the end of the input end the run from here.
void editUntilAccepted(Console& console, LineEditor& editor, bool displayed,
                       std::source_location where) {
  const KeySource source = keySourceOf(console.redirection());
  KeyInput& keys = console.keys();
  for (;;) {
    console.setCursorShape(waitingCursor(displayed, editor.insertMode()));
    console.present();
    const std::optional<KeyPress> key = keys.nextKey();
    console.setCursorShape(CursorShape::Hidden);
    if (!key) {
      editor.endOfInput();
      throw RunError(inputPastEndOfFile, where);
    }
    const EditorKey action = translateKey(*key, source).editor;
    // Typed-ahead characters are gathered; redirected bytes always are.
    const bool moreComing = action.kind == EditorKey::Kind::Character &&
                            (source == KeySource::RedirectedInput || keys.keyWaiting());
    switch (editor.act(action, moreComing)) {
      case LineEditor::Outcome::Accepted:
        return;
      case LineEditor::Outcome::Break:
        console.ends().endWithBreak();
      case LineEditor::Outcome::Editing:
        break;
    }
  }
}

// The line end after Enter, from where the cursor stood. A redirected standard output takes
// the text of a shown line (never that of a hidden one) and its line end.
void endAcceptedLine(Console& console, std::string_view text, bool hidden) {
  const Redirection redirection = console.redirection();
  if (redirection.outputIsConsole) {
    console.screen().lineEnd();
    return;
  }
  console.echoToOutput(hidden ? std::string_view{} : text);
  if (redirection.inputIsConsole) console.screen().lineEnd();
}

}  // namespace

std::string Console::readKey() {
  const KeySource source = keySourceOf(redirection_);
  for (;;) {
    present();
    const std::optional<KeyPress> key = keys_.nextKey();
    if (!key) ends().endNormally(ExitStatus::Failure);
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
    LineEcho echo(*this, displayed && !hidden);
    LineEditor editor(echo);
    editUntilAccepted(*this, editor, displayed, where);
    endAcceptedLine(*this, editor.text(), hidden);
    if (const std::optional<std::string_view> answer = answerOf(editor.text())) {
      return std::string(*answer);
    }
    putCharacter('\r');
    writeLine(redoFromStart);
  }
}

}  // namespace varko
