#include "app/KeySource.h"

#include <span>
#include <string>

#include "app/Messages.h"
#include "app/PasswordLine.h"
#include "base/SecretLine.h"

namespace varko {
namespace {

using Kind = host::LineOutcome::Kind;

// Byte by byte: a library comparison may leave words of the password behind in memory that no
// one wipes.
bool sameText(const SecretLine& a, const SecretLine& b) {
  if (a.size != b.size) return false;
  for (std::size_t i = 0; i < a.size; ++i) {
    if (a.bytes[i] != b.bytes[i]) return false;
  }
  return true;
}

ObtainedKey none(ExitStatus status) {
  return {std::nullopt, status};
}

// Asked on the terminal, twice unless `times` is 1; what the person typed wrong is a failure,
// not a wrong command line.
ObtainedKey keyFromTerminal(host::CharacterSet set, int times, PasswordLines& lines,
                            OutputStream& errors) {
  PasswordPrompt* const prompt = lines.prompt();
  if (!prompt) {
    tell(errors, "no terminal to ask the password on: give it with -p or -k");
    return none(ExitStatus::Misuse);
  }
  SecretLine first;
  SecretLine second;
  const std::pair<const char*, SecretLine*> asks[] = {{"Password: ", &first},
                                                      {"Password again: ", &second}};
  for (const auto& [text, line] : std::span(asks).first(static_cast<std::size_t>(times))) {
    const host::LineOutcome outcome = prompt->ask(text, *line);
    if (outcome.kind == Kind::NoLine) {
      tell(errors, "no password given; nothing was changed");
      return none(ExitStatus::Failure);
    }
    if (outcome.kind == Kind::TooLong) {
      tell(errors, "password refused: " + tooLongForThePrompt() + "; nothing was changed");
      return none(ExitStatus::Failure);
    }
    if (outcome.kind == Kind::Failed) {
      tell(errors, "the terminal: " + plainWordsOfErrno(outcome.error));
      return none(ExitStatus::Failure);
    }
  }
  if (times > 1 && !sameText(first, second)) {
    tell(errors, "the two passwords differ; nothing was changed");
    return none(ExitStatus::Failure);
  }
  const LineKey key = keyNumberOfLine(first.text(), set);
  if (!key.key) {
    tell(errors, "password refused: " + key.refusal + "; nothing was changed");
    return none(ExitStatus::Failure);
  }
  return {key.key, ExitStatus::Success};
}

// The first line of the file (or standard input); every refusal is a wrong command line. A
// standard input that is the terminal is asked once, unseen.
ObtainedKey keyFromFile(const std::string& path, host::CharacterSet set, PasswordLines& lines,
                        OutputStream& errors) {
  const bool standardInput = path == "-";
  if (standardInput && lines.inputIsTerminal()) return keyFromTerminal(set, 1, lines, errors);
  const std::string name = standardInput ? "standard input" : quotedName(path, set);
  SecretLine line;
  const host::LineOutcome outcome = lines.firstLineOf(path, line);
  switch (outcome.kind) {
    case Kind::Line:
      break;
    case Kind::NoLine:
      tell(errors, name + ": no password line: it is empty");
      return none(ExitStatus::Misuse);
    case Kind::TooLong:
      tell(errors, name + ": password line refused: " + tooLongForThePrompt());
      return none(ExitStatus::Misuse);
    case Kind::Failed:
      tell(errors, name + ": " + plainWordsOfErrno(outcome.error));
      return none(ExitStatus::Misuse);
  }
  const LineKey key = keyNumberOfLine(line.text(), set);
  if (!key.key) {
    tell(errors, name + ": password line refused: " + key.refusal);
    return none(ExitStatus::Misuse);
  }
  return {key.key, ExitStatus::Success};
}

}  // namespace

ObtainedKey obtainKey(const TransformOptions& options, host::CharacterSet set, PasswordLines& lines,
                      OutputStream& errors) {
  if (options.keyNumber) return {static_cast<KeyNumber>(*options.keyNumber), ExitStatus::Success};
  if (options.passwordFile) return keyFromFile(*options.passwordFile, set, lines, errors);
  return keyFromTerminal(set, 2, lines, errors);
}

}  // namespace varko
