#include "app/PasswordLine.h"

#include "base/Wipe.h"
#include "console/AnswerRule.h"
#include "console/KeyTranslation.h"
#include "host/terminal/Cp437.h"

namespace varko {
namespace {

constexpr char32_t firstPrintable = 32;
constexpr char32_t deleteCharacter = 127;

// What the prompt makes of one typed character.
enum class Typed { Entered, EditingKey, Ignored, NoCode };

struct TypedCode {
  Typed typed;
  std::uint8_t code = 0;
};

TypedCode typedCodeOf(char32_t character) {
  // A terminal sends both Backspace and Ctrl-Backspace as 127.
  if (character == deleteCharacter) return {Typed::EditingKey};
  std::optional<std::uint8_t> code;
  if (character < firstPrintable) {
    code = static_cast<std::uint8_t>(character);
  } else {
    code = host::cp437Of(character);
  }
  if (!code) return {Typed::NoCode};
  switch (translateKey({*code, 0}, KeySource::Keyboard).editor.kind) {
    case EditorKey::Kind::Character:
      return {Typed::Entered, *code};
    case EditorKey::Kind::Ignored:
      return {Typed::Ignored};
    default:
      return {Typed::EditingKey};
  }
}

std::string characterRefusal(std::size_t place, Typed typed) {
  const std::string character = "character " + std::to_string(place);
  switch (typed) {
    case Typed::EditingKey:
      return character + " is a control character, an editing key at the password prompt";
    case Typed::Ignored:
      return character + " is one that the password prompt ignores";
    default:
      return character + " has no code page 437 code";
  }
}

// Wipes the copies of the line when the rule is done with them.
struct WipedAtEnd {
  std::u32string& characters;
  std::string& codes;
  ~WipedAtEnd() {
    wipeBytes(characters.data(), characters.size() * sizeof(char32_t));
    wipeText(codes);
  }
};

LineKey refusalOf(std::string reason) {
  return {std::nullopt, std::move(reason)};
}

}  // namespace

std::string tooLongForThePrompt() {
  return "longer than the " + std::to_string(longestPasswordLine) +
         " characters that the password prompt takes";
}

LineKey keyNumberOfLine(std::string_view line, host::CharacterSet set) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::optional<std::u32string> characters = host::charactersOf(line, set);
  if (!characters) return refusalOf("not valid " + std::string(host::nameOf(set)) + " text");
  std::string codes;
  codes.reserve(characters->size());
  const WipedAtEnd wiped{*characters, codes};

  for (std::size_t i = 0; i < characters->size(); ++i) {
    const TypedCode typed = typedCodeOf((*characters)[i]);
    if (typed.typed != Typed::Entered) return refusalOf(characterRefusal(i + 1, typed.typed));
    codes += static_cast<char>(typed.code);
  }
  if (codes.size() > longestPasswordLine) return refusalOf(tooLongForThePrompt());
  const std::optional<std::string_view> answer = answerOf(codes);
  if (!answer) {
    return refusalOf(
        "the password prompt answers it with \"Redo from start\" (a comma outside double "
        "quotes, or something after the closing quote)");
  }
  return {keyNumberOf(*answer), {}};
}

}  // namespace varko
