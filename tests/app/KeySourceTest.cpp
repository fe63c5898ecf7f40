#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/KeySource.h"
#include "support/fakes/StringOutput.h"

namespace varko {
namespace {

using Kind = host::LineOutcome::Kind;

// A line as the host would hand it over: its text, or how reading it went instead.
struct Answer {
  std::string text;
  Kind kind = Kind::Line;
};

void give(const Answer& answer, SecretLine& line) {
  std::copy(answer.text.begin(), answer.text.end(), line.bytes.begin());
  line.size = answer.text.size();
}

// The terminal and the files as a script: the answers typed at the prompt in turn, and the one
// first line every file has.
class ScriptedLines final : public PasswordLines {
 public:
  class Prompt final : public PasswordPrompt {
   public:
    explicit Prompt(ScriptedLines& lines) : lines_(lines) {}
    host::LineOutcome ask(std::string_view prompt, SecretLine& line) override {
      lines_.asked.emplace_back(prompt);
      const Answer answer = lines_.typed.front();
      lines_.typed.pop_front();
      give(answer, line);
      return {answer.kind, answer.kind == Kind::Failed ? EIO : 0};
    }

   private:
    ScriptedLines& lines_;
  };

  bool inputIsTerminal() override { return inputIsTheTerminal; }
  PasswordPrompt* prompt() override { return hasTerminal ? &prompt_ : nullptr; }
  host::LineOutcome firstLineOf(const std::string&, SecretLine& line) override {
    give(fileLine, line);
    return {fileLine.kind, fileLine.kind == Kind::Failed ? ENOENT : 0};
  }

  bool hasTerminal = true;
  bool inputIsTheTerminal = false;
  std::deque<Answer> typed;
  Answer fileLine;
  std::vector<std::string> asked;

 private:
  Prompt prompt_{*this};
};

struct Case {
  std::string what;
  TransformOptions options;
  std::deque<Answer> typed;
  Answer fileLine;
  std::optional<KeyNumber> key;
  ExitStatus status;
  std::string told;
  bool hasTerminal = true;
};

// Where the key comes from, and why there is none: what was typed wrong at the prompt is a
// failure, a password line or file that cannot be used a wrong command line.
TEST(KeySource, TheKeyOrWhyThereIsNone) {
  const std::vector<Case> cases = {
      {"-k", {.keyNumber = 27474}, {}, {}, 27474, ExitStatus::Success, ""},
      {"asked twice", {}, {{"secret"}, {"secret"}}, {}, 646, ExitStatus::Success, ""},
      {"two answers differ",
       {},
       {{"secret"}, {"secreT"}},
       {},
       std::nullopt,
       ExitStatus::Failure,
       "varko: the two passwords differ; nothing was changed\n"},
      {"nothing typed",
       {},
       {{"", Kind::NoLine}},
       {},
       std::nullopt,
       ExitStatus::Failure,
       "varko: no password given; nothing was changed\n"},
      {"no terminal",
       {},
       {},
       {},
       std::nullopt,
       ExitStatus::Misuse,
       "varko: no terminal to ask the password on: give it with -p or -k\n",
       false},
      {"-p file", {.passwordFile = "pw"}, {}, {"secret"}, 646, ExitStatus::Success, ""},
      {"-p file that is missing",
       {.passwordFile = "pw"},
       {},
       {"", Kind::Failed},
       std::nullopt,
       ExitStatus::Misuse,
       "varko: pw: No such file or directory\n"},
      {"-p - empty",
       {.passwordFile = "-"},
       {},
       {"", Kind::NoLine},
       std::nullopt,
       ExitStatus::Misuse,
       "varko: standard input: no password line: it is empty\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedLines lines;
    lines.typed = c.typed;
    lines.fileLine = c.fileLine;
    lines.hasTerminal = c.hasTerminal;
    test::StringOutput errors;

    const ObtainedKey key = obtainKey(c.options, host::CharacterSet::Utf8, lines, errors);

    EXPECT_EQ(key.key, c.key);
    EXPECT_EQ(key.status, c.status);
    EXPECT_EQ(errors.bytes(), c.told);
    EXPECT_TRUE(lines.typed.empty());
  }
}

// `-p -` with the terminal as standard input asks there, once.
TEST(KeySource, StandardInputThatIsTheTerminalIsAskedOnce) {
  ScriptedLines lines;
  lines.inputIsTheTerminal = true;
  lines.typed = {{"secret"}};
  test::StringOutput errors;

  const ObtainedKey key = obtainKey({.passwordFile = "-"}, host::CharacterSet::Utf8, lines, errors);

  EXPECT_EQ(key.key, 646);
  EXPECT_EQ(lines.asked, (std::vector<std::string>{"Password: "}));
}

}  // namespace
}  // namespace varko
