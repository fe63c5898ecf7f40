// The password never leaves the program: not on standard output or standard error, not on
// the terminal, not in an error report, and not in any file of the folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PtyTranscript.h"
#include "QuickRun.h"
#include "ReferenceKeystream.h"
#include "ScratchDirectory.h"

namespace varko::reliability {
namespace {

// Letters that form no word of the program's texts and no part of an escape sequence, so any
// three of them in a row in the output can only come from what was typed.
constexpr std::string_view password = "qJzXwQv";
// The same password typed with a comma, which the answer rule asks to type again.
constexpr std::string_view rejectedLine = "qJz,XwQv";
// What the edited typing below leaves of the password.
constexpr std::string_view editedPassword = "RkqJzXQv";
constexpr std::size_t telltaleLength = 3;

const std::string content = "Minutes of the meeting.\r\nNothing to report.\r\n";

// A visible line: that the checks find it shows that they would find a password shown the
// same way.
constexpr std::string_view typedName = "notes";

constexpr std::string_view closingLine = "Coded by Keeper of Nightfall.";

// Every run of `telltaleLength` characters of `secret` found in `output`.
std::vector<std::string> leaksOf(std::string_view secret, std::string_view output) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i + telltaleLength <= secret.size(); ++i) {
    const std::string_view piece = secret.substr(i, telltaleLength);
    if (output.find(piece) != std::string_view::npos) found.emplace_back(piece);
  }
  return found;
}

void expectNoLeak(std::string_view output, std::string_view where) {
  for (const std::string_view secret : {password, rejectedLine, editedPassword}) {
    EXPECT_EQ(leaksOf(secret, output), std::vector<std::string>{})
        << "parts of a typed password in " << where;
  }
}

std::string transformedUnder(std::string_view passwordTyped) {
  std::string result = content;
  ReferenceKeystream(passwordTyped, result.size())
      .apply(0, {reinterpret_cast<std::uint8_t*>(result.data()), result.size()});
  return result;
}

// What the data file holds after a run: transformed under the password that the line gave,
// or untouched when the run ended before the transform.
std::string fileAfter(std::string_view acceptedPassword) {
  return acceptedPassword.empty() ? content : transformedUnder(acceptedPassword);
}

// A scratch folder holding only the data file, and the files for the redirected handles
// outside it.
class Folder {
 public:
  Folder() : drive_(scratch_.path() / "drive") {
    std::filesystem::create_directory(drive_);
    writeFile(dataFile(), content);
  }
  const std::filesystem::path& drive() const { return drive_; }
  std::filesystem::path dataFile() const { return drive_ / "notes.txt"; }
  OutputFiles outputs() const { return {scratch_.path() / "stdout", scratch_.path() / "stderr"}; }

  void expectOnlyTheDataFile(std::string_view accepted) const {
    EXPECT_EQ(namesIn(drive_), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(readFile(dataFile()), fileAfter(accepted));
  }

 private:
  ScratchDirectory scratch_;
  std::filesystem::path drive_;
};

// --- Redirected standard input and output ---

struct RedirectedCase {
  const char* name;
  std::string keys;
  int exitCode;
  // A text the output must hold: the run went where the case says.
  std::string_view shown;
  // The password the run accepted; empty when it ended before the transform.
  std::string_view accepted;
};

// The same keys with other passwords, of other lengths, where each typed password stands.
std::string withOtherPasswords(std::string keys) {
  const std::pair<std::string_view, std::string_view> replacements[] = {
      {rejectedLine, "01234,56789"}, {password, "0123456789ab"}};
  for (const auto& [secret, other] : replacements) {
    for (std::size_t at; (at = keys.find(secret)) != std::string::npos;) {
      keys.replace(at, secret.size(), other);
    }
  }
  return keys;
}

void PrintTo(const RedirectedCase& run, std::ostream* out) {
  *out << run.name;
}

class RedirectedRun : public ::testing::TestWithParam<RedirectedCase> {};

TEST_P(RedirectedRun, OutputHoldsNoPartOfThePassword) {
  const RedirectedCase& run = GetParam();
  Folder folder;
  {
    QuickRun quick(folder.drive(), run.keys, folder.outputs());
    quick.wait();
    EXPECT_EQ(quick.exitCode(), run.exitCode);
  }
  const std::string output = readFile(folder.outputs().standardOutput);
  EXPECT_NE(output.find(typedName), std::string::npos) << output;
  EXPECT_NE(output.find(run.shown), std::string::npos) << output;
  expectNoLeak(output, "standard output");
  expectNoLeak(readFile(folder.outputs().standardError), "standard error");
  folder.expectOnlyTheDataFile(run.accepted);

  // Not even the length shows: other passwords give the same output, byte for byte.
  Folder other;
  QuickRun(other.drive(), withOtherPasswords(run.keys), other.outputs()).wait();
  EXPECT_EQ(readFile(other.outputs().standardOutput), output);
}

const std::string typed(password);

INSTANTIATE_TEST_SUITE_P(
    Endings, RedirectedRun,
    ::testing::Values(
        RedirectedCase{"Accepted", "notes\rEP" + typed + "\r", 0, closingLine, password},
        RedirectedCase{"OtherMethodKey", "notes\rEK" + typed + "\r", 0, closingLine, password},
        RedirectedCase{"RejectedThenAccepted",
                       "notes\rEP" + std::string(rejectedLine) + "\r" + typed + "\r", 0,
                       "Redo from start", password},
        // Cursor left twice, Backspace, start of line, insert mode, "Rk", end of line.
        RedirectedCase{"Edited", "notes\rEP" + typed + "\x1d\x1d\x08\x0b\x12Rk\x0e\r", 0,
                       closingLine, editedPassword},
        RedirectedCase{"InputEndsInThePassword", "notes\rEP" + typed, 1, "Input past end of file",
                       ""},
        RedirectedCase{"BreakInThePassword", "notes\rEP" + typed + "\x03 ", 130, "*Break*", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A terminal ---

// Keys typed once a text has appeared. The program then has time to show what they did, so
// that a password that was shown would be seen.
struct Step {
  std::string_view awaited;
  std::string typed;
};

struct TerminalCase {
  const char* name;
  // The steps from the password prompt on.
  std::vector<Step> steps;
  int exitCode;
  std::string_view shown;
  std::string_view accepted;
  char methodKey = 'p';
  bool outputToFile = false;
};

void PrintTo(const TerminalCase& run, std::ostream* out) {
  *out << run.name;
}

constexpr std::string_view passwordPrompt = "Enter a password : ";

class TerminalRun : public ::testing::TestWithParam<TerminalCase> {};

// Neither the bytes written to the terminal nor the characters they show, read with the
// control sequences between them taken out, hold a part of a typed password.
void expectNoLeakOnTerminal(const PtyTranscript& terminal) {
  expectNoLeak(terminal.output(), "the bytes written to the terminal");
  expectNoLeak(withoutControls(terminal.output(), ""), "the characters shown on the terminal");
}

TEST_P(TerminalRun, TerminalShowsNoPartOfThePassword) {
  const TerminalCase& run = GetParam();
  Folder folder;
  const std::filesystem::path standardOutput = folder.outputs().standardOutput;
  PtyOptions options;
  if (run.outputToFile) options.standardOutput = standardOutput;
  PtyTranscript terminal(folder.drive(), options);
  // A redirected standard output takes the texts, and the terminal shows the line typed.
  auto shown = [&] {
    const std::string onTerminal = withoutControls(terminal.output(), " ");
    return run.outputToFile ? readFile(standardOutput) + '\n' + onTerminal : onTerminal;
  };
  auto appears = [&](std::string_view text) {
    return terminal.waitUntil([&] { return shown().find(text) != std::string::npos; });
  };

  ASSERT_TRUE(appears("Filename : ")) << shown();
  // A terminal that still echoed would show the keys whatever the program does.
  ASSERT_FALSE(terminal.echoes());
  // A line typed in sight is seen: what the password line does not show would be found.
  terminal.type(typedName);
  ASSERT_TRUE(appears(typedName)) << shown();
  const std::vector<Step> dialogue = {
      {"", "\r"}, {"ncrypting or ", "e"}, {"assword or", std::string(1, run.methodKey)}};
  for (const std::vector<Step>* steps : {&dialogue, &run.steps}) {
    for (const Step& step : *steps) {
      ASSERT_TRUE(appears(step.awaited)) << shown();
      terminal.type(step.typed);
      terminal.follow(100ms);
    }
  }
  ASSERT_TRUE(terminal.waitForExit()) << shown();

  EXPECT_EQ(terminal.exitCode(), run.exitCode);
  EXPECT_NE(shown().find(run.shown), std::string::npos) << shown();
  expectNoLeakOnTerminal(terminal);
  if (run.outputToFile) expectNoLeak(readFile(standardOutput), "standard output");
  folder.expectOnlyTheDataFile(run.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, TerminalRun,
    ::testing::Values(
        TerminalCase{"Accepted", {{passwordPrompt, typed}, {"", "\r"}}, 0, closingLine, password},
        TerminalCase{
            "OtherMethodKey", {{passwordPrompt, typed}, {"", "\r"}}, 0, closingLine, password, 'k'},
        TerminalCase{"RejectedThenAccepted",
                     {{passwordPrompt, std::string(rejectedLine)},
                      {"", "\r"},
                      {"Redo from start", typed},
                      {"", "\r"}},
                     0,
                     closingLine,
                     password},
        // Left twice, Backspace, Home, Ins, "Rk", the function-key line on, End.
        TerminalCase{"Edited",
                     {{passwordPrompt, typed},
                      {"", "\x1b[D\x1b[D\x7f\x1b[H\x1b[2~Rk\x14"},
                      {"", "\x1b[F\r"}},
                     0,
                     closingLine,
                     editedPassword},
        TerminalCase{"BreakInThePassword",
                     {{passwordPrompt, typed}, {"", "\x03"}, {"Hit any key", " "}},
                     130,
                     "*Break*",
                     ""},
        TerminalCase{"OutputRedirected",
                     {{passwordPrompt, typed}, {"", "\r"}},
                     0,
                     closingLine,
                     password,
                     'p',
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalReport, InputEndingInThePasswordShowsNoPartOfIt) {
  Folder folder;
  PtyOptions options;
  options.keys = "notes\rEP" + typed;
  PtyTranscript terminal(folder.drive(), options);
  ASSERT_TRUE(terminal.waitForExit()) << terminal.output();
  EXPECT_EQ(terminal.exitCode(), 1);
  EXPECT_TRUE(terminal.waitFor("Input past end of file")) << terminal.output();
  expectNoLeakOnTerminal(terminal);
  folder.expectOnlyTheDataFile("");
}

}  // namespace
}  // namespace varko::reliability
