// The password never leaves the program: not on standard output or standard error, not on
// the terminal, not in an error report, and not in any file of the folder.
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "QuickRun.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/PtyRun.h"
#include "support/pty/ScratchDirectory.h"

namespace varko::reliability {
namespace {

using e2e::namesIn;
using e2e::readFile;
using e2e::ScratchDirectory;
using e2e::writeFile;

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

// What the data file holds after a run: transformed under the password that the line gave,
// or untouched when the run ended before the transform.
std::string fileAfter(std::string_view acceptedPassword) {
  return acceptedPassword.empty() ? content : test::referenceTransform(content, acceptedPassword);
}

const std::string dataFileName = "notes.txt";

// The folder of a run holds the data file alone, as the run left it.
void expectOnlyTheDataFile(const std::vector<std::string>& names, const std::string& data,
                           std::string_view accepted) {
  EXPECT_EQ(names, std::vector<std::string>{dataFileName});
  EXPECT_EQ(data, fileAfter(accepted));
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
  std::filesystem::path dataFile() const { return drive_ / dataFileName; }
  OutputFiles outputs() const { return {scratch_.path() / "stdout", scratch_.path() / "stderr"}; }

  void expectOnlyTheDataFile(std::string_view accepted) const {
    reliability::expectOnlyTheDataFile(namesIn(drive_), readFile(dataFile()), accepted);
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

using e2e::PtyRun;
using e2e::VtScreen;
using namespace std::chrono_literals;

// The characters of `bytes` with every control sequence and control code taken out and
// `separator` in its place. Frames skip unchanged cells by moving the cursor, so with a blank
// as the separator the texts of a screen read as they are shown.
std::string withoutControls(std::string_view bytes, std::string_view separator) {
  constexpr char escape = '\x1b';
  std::string text;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == escape && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // Parameters and intermediates up to the final byte.
      i += 2;
      while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E)) ++i;
      ++i;
    } else if (byte == escape) {
      i += 2;
    } else if (byte < 0x20 || byte == 0x7F) {
      ++i;
    } else {
      text += bytes[i++];
      continue;
    }
    text += separator;
  }
  return text;
}

// varko_quick on a pseudo-terminal, in a folder that holds only the data file.
class QuickTerminal : public PtyRun {
 public:
  explicit QuickTerminal(e2e::RunOptions options = {}) : PtyRun(std::move(options)) {
    writeFile(dataFileName, content);
    start();
  }

  // Whether the terminal echoes what is typed, as a terminal in its ordinary settings does.
  bool echoes() const { return (settingsNow().c_lflag & ECHO) != 0; }
  // Follows the terminal's output until `text` is shown on it (see withoutControls).
  bool waitFor(std::string_view text) {
    return waitUntil(
        [&](const VtScreen&) {
          return withoutControls(received(), " ").find(text) != std::string::npos;
        },
        10s);
  }
  void expectOnlyTheDataFile(std::string_view accepted) const {
    reliability::expectOnlyTheDataFile(fileNames(), readFile(dataFileName), accepted);
  }
};

// Keys typed once a text has appeared. The program then reads them and shows what they did, so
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
void expectNoLeakOnTerminal(const PtyRun& terminal) {
  expectNoLeak(terminal.received(), "the bytes written to the terminal");
  expectNoLeak(withoutControls(terminal.received(), ""), "the characters shown on the terminal");
}

TEST_P(TerminalRun, TerminalShowsNoPartOfThePassword) {
  const TerminalCase& run = GetParam();
  QuickTerminal terminal({.standardOutputToFile = run.outputToFile});
  // A redirected standard output takes the texts, and the terminal shows the line typed.
  auto shown = [&] {
    const std::string onTerminal = withoutControls(terminal.received(), " ");
    return run.outputToFile ? terminal.standardOutput() + '\n' + onTerminal : onTerminal;
  };
  auto appears = [&](std::string_view text) {
    return terminal.waitUntil(
        [&](const VtScreen&) { return shown().find(text) != std::string::npos; }, 10s);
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
      terminal.waitUntilKeysAreRead();
    }
  }
  ASSERT_TRUE(terminal.waitForExit(10s)) << shown();

  EXPECT_EQ(terminal.exitCode(), run.exitCode);
  EXPECT_NE(shown().find(run.shown), std::string::npos) << shown();
  expectNoLeakOnTerminal(terminal);
  if (run.outputToFile) expectNoLeak(terminal.standardOutput(), "standard output");
  terminal.expectOnlyTheDataFile(run.accepted);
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
  QuickTerminal terminal({.standardInputFile = "notes\rEP" + typed});
  ASSERT_TRUE(terminal.waitForExit(10s)) << terminal.received();
  EXPECT_EQ(terminal.exitCode(), 1);
  EXPECT_TRUE(terminal.waitFor("Input past end of file")) << terminal.received();
  expectNoLeakOnTerminal(terminal);
  terminal.expectOnlyTheDataFile("");
}

}  // namespace
}  // namespace varko::reliability
