#include "app/KeySource.h"

#include <fcntl.h>
#include <unistd.h>

#include <span>
#include <string>
#include <system_error>

#include "app/Messages.h"
#include "app/PasswordLine.h"
#include "base/SecretLine.h"
#include "host/system/PasswordInput.h"

namespace varko {
namespace {

using Kind = host::LineOutcome::Kind;

ObtainedKey none(int status) {
  return {std::nullopt, status};
}

// Asked on the terminal, twice unless `times` is 1; what the person typed wrong is a failure,
// not a wrong command line.
ObtainedKey keyFromTerminal(host::CharacterSet set, int times) {
  std::optional<host::HiddenPrompt> prompt;
  try {
    prompt.emplace();
  } catch (const std::system_error&) {
    tell("no terminal to ask the password on: give it with -p or -k");
    return none(refusedPasswordStatus);
  }
  SecretLine first;
  SecretLine second;
  const std::pair<const char*, SecretLine*> asks[] = {{"Password: ", &first},
                                                      {"Password again: ", &second}};
  for (const auto& [text, line] : std::span(asks).first(static_cast<std::size_t>(times))) {
    const host::LineOutcome outcome = prompt->ask(text, *line);
    if (outcome.kind == Kind::NoLine) {
      tell("no password given; nothing was changed");
      return none(static_cast<int>(ExitStatus::Failure));
    }
    if (outcome.kind == Kind::TooLong) {
      tell("password refused: " + tooLongForThePrompt() + "; nothing was changed");
      return none(static_cast<int>(ExitStatus::Failure));
    }
    if (outcome.kind == Kind::Failed) {
      tell("the terminal: " + plainWordsOfErrno(outcome.error));
      return none(static_cast<int>(ExitStatus::Failure));
    }
  }
  if (times > 1 && first.text() != second.text()) {
    tell("the two passwords differ; nothing was changed");
    return none(static_cast<int>(ExitStatus::Failure));
  }
  const LineKey key = keyNumberOfLine(first.text(), set);
  if (!key.key) {
    tell("password refused: " + key.refusal + "; nothing was changed");
    return none(static_cast<int>(ExitStatus::Failure));
  }
  return {key.key, 0};
}

// The first line of the file (or standard input); every refusal is a wrong command line. A
// standard input that is the terminal is asked once, unseen.
ObtainedKey keyFromFile(const std::string& path, host::CharacterSet set) {
  const bool standardInput = path == "-";
  if (standardInput && ::isatty(STDIN_FILENO)) return keyFromTerminal(set, 1);
  const std::string name = standardInput ? "standard input" : path;
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    tell(name + ": " + plainWordsOfErrno(errno));
    return none(refusedPasswordStatus);
  }
  SecretLine line;
  const host::LineOutcome outcome = host::readFirstLine(fd, line);
  if (!standardInput) ::close(fd);
  switch (outcome.kind) {
    case Kind::Line:
      break;
    case Kind::NoLine:
      tell(name + ": no password line: it is empty");
      return none(refusedPasswordStatus);
    case Kind::TooLong:
      tell(name + ": password line refused: " + tooLongForThePrompt());
      return none(refusedPasswordStatus);
    case Kind::Failed:
      tell(name + ": " + plainWordsOfErrno(outcome.error));
      return none(refusedPasswordStatus);
  }
  const LineKey key = keyNumberOfLine(line.text(), set);
  if (!key.key) {
    tell(name + ": password line refused: " + key.refusal);
    return none(refusedPasswordStatus);
  }
  return {key.key, 0};
}

}  // namespace

ObtainedKey obtainKey(const TransformOptions& options, host::CharacterSet set) {
  if (options.keyNumber) return {static_cast<KeyNumber>(*options.keyNumber), 0};
  if (options.passwordFile) return keyFromFile(*options.passwordFile, set);
  return keyFromTerminal(set, 2);
}

}  // namespace varko
