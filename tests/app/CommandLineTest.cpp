#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "errors/ExitStatus.h"

namespace varko {
namespace {

struct Case {
  std::vector<std::string_view> arguments;
  Request request;
  TransformOptions options{};
  std::vector<std::string> files{};
};

std::string shown(const std::vector<std::string_view>& arguments) {
  std::string text = "varko";
  for (const auto argument : arguments) text += " '" + std::string(argument) + "'";
  return text;
}

std::string sourceFile(const std::string& relative) {
  const auto path = std::filesystem::path(__FILE__).parent_path() / "../.." / relative;
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How the options are spelt: short or long, values attached or apart, options anywhere among
// the FILEs until "--".
TEST(CommandLine, OptionsInEveryWayTheyCanBeWritten) {
  const std::vector<Case> cases = {
      {{}, Request::Dialogue},
      {{"--help"}, Request::Help},
      {{"-h"}, Request::Help},
      {{"--version"}, Request::Version},
      {{"NOTES.TXT"}, Request::Transform, {}, {"NOTES.TXT"}},
      {{"-k", "0", "F"}, Request::Transform, {.keyNumber = 0}, {"F"}},
      {{"-k65025", "F"}, Request::Transform, {.keyNumber = 65025}, {"F"}},
      {{"--key=646", "F"}, Request::Transform, {.keyNumber = 646}, {"F"}},
      {{"--key", "00646", "F"}, Request::Transform, {.keyNumber = 646}, {"F"}},
      {{"F", "-k", "1", "G"}, Request::Transform, {.keyNumber = 1}, {"F", "G"}},
      {{"-p", "-", "F"}, Request::Transform, {.passwordFile = "-"}, {"F"}},
      {{"--password-file=pw", "F"}, Request::Transform, {.passwordFile = "pw"}, {"F"}},
      {{"-ppw", "F"}, Request::Transform, {.passwordFile = "pw"}, {"F"}},
      {{"--from", "0", "F"}, Request::Transform, {.from = 0}, {"F"}},
      {{"--from=9223372036854775807", "F"},
       Request::Transform,
       {.from = 9223372036854775807},
       {"F"}},
      {{"-qfo", "OUT", "F"},
       Request::Transform,
       {.output = "OUT", .force = true, .quiet = true},
       {"F"}},
      {{"-oOUT", "--force", "--quiet", "F"},
       Request::Transform,
       {.output = "OUT", .force = true, .quiet = true},
       {"F"}},
      {{"-r", "DIR", "F"}, Request::Transform, {.recursive = true}, {"DIR", "F"}},
      {{"-qr", "--key=1", "DIR"},
       Request::Transform,
       {.keyNumber = 1, .recursive = true, .quiet = true},
       {"DIR"}},
      {{"--", "-k", "--help"}, Request::Transform, {}, {"-k", "--help"}},
      {{"-k", "5", "--", "--from"}, Request::Transform, {.keyNumber = 5}, {"--from"}},
      {{"./-"}, Request::Transform, {}, {"./-"}},
      {{""}, Request::Transform, {}, {""}},
      {{"--find-key", "A", "B"}, Request::FindKey, {}, {"A", "B"}},
      {{"A", "--find-key"}, Request::FindKey, {}, {"A"}},
      {{"-d", "F"}, Request::Transform, {.direction = Direction::Decrypt}, {"F"}},
      {{"--encrypt", "-k1", "F"},
       Request::Transform,
       {.keyNumber = 1, .direction = Direction::Encrypt},
       {"F"}},
      {{"-do", "OUT", "F"},
       Request::Transform,
       {.output = "OUT", .direction = Direction::Decrypt},
       {"F"}},
      {{"--repair", "A", "B"}, Request::Repair, {}, {"A", "B"}},
      {{"-qk", "7", "--repair", "A"}, Request::Repair, {.keyNumber = 7, .quiet = true}, {"A"}},
      {{"--repair", "-p", "-", "--", "-A"}, Request::Repair, {.passwordFile = "-"}, {"-A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shown(c.arguments));
    const CommandLine line = parseCommandLine(c.arguments);
    EXPECT_EQ(line.request, c.request) << line.misuse;
    EXPECT_EQ(line.transform.keyNumber, c.options.keyNumber);
    EXPECT_EQ(line.transform.passwordFile, c.options.passwordFile);
    EXPECT_EQ(line.transform.from, c.options.from);
    EXPECT_EQ(line.transform.output, c.options.output);
    EXPECT_EQ(line.transform.force, c.options.force);
    EXPECT_EQ(line.transform.quiet, c.options.quiet);
    EXPECT_EQ(line.transform.recursive, c.options.recursive);
    EXPECT_EQ(line.transform.direction, c.options.direction);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.misuse, "");
  }
}

// The key search's two forms of output, in any order among the FILEs.
TEST(CommandLine, TheKeySearchTakesItsOwnOptions) {
  struct FindKeyCase {
    std::vector<std::string_view> arguments;
    FindKeyOptions options;
  };
  const FindKeyCase cases[] = {
      {{"--find-key", "A"}, {}},
      {{"--find-key", "-v", "A"}, {.verbose = true}},
      {{"A", "--verbose", "--find-key"}, {.verbose = true}},
      {{"--porcelain", "--find-key", "A"}, {.porcelain = true}},
  };
  for (const FindKeyCase& c : cases) {
    SCOPED_TRACE(shown(c.arguments));
    const CommandLine line = parseCommandLine(c.arguments);
    EXPECT_EQ(line.request, Request::FindKey) << line.misuse;
    EXPECT_EQ(line.findKey.verbose, c.options.verbose);
    EXPECT_EQ(line.findKey.porcelain, c.options.porcelain);
    EXPECT_EQ(line.files, std::vector<std::string>{"A"});
  }
}

// What the message names is the option as it was written; the first fault is the one told.
TEST(CommandLine, AMisuseNamesTheOptionAsWritten) {
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{"--password-file"}, "option '--password-file' needs a value"},
      {{"-p"}, "option '-p' needs a value"},
      {{"--output=", "F"}, "option '--output' needs a file name"},
      {{"-q", "--quiet", "F"}, "option '--quiet' given twice"},
      {{"-y", "--zzz"}, "unknown option '-y'"},
      {{"--\x1b]0;PWNED\x07"}, "unknown option '--'$'\\033'']0;PWNED'$'\\a'"},
      {{"-\x9b"}, "unknown option '-'$'\\233'"},
      {{"--force=no", "-x"}, "option '--force' takes no value"},
      {{"-r", "-o", "OUT", "DIR"}, "-r goes without -o: -o takes one file"},
      {{"--find-key", "-r", "DIR"},
       "--find-key takes no transform options: only -v or --porcelain, and FILEs"},
      {{"-h", "F"}, "--help takes no other arguments"},
      {{"-d", "-e", "F"}, "-d and -e ask for opposite directions: use one"},
      {{"-e", "--from", "5", "F"},
       "--from finishes a stopped run, whose start is done: it takes no -d or -e"},
      {{"--repair"}, "--repair needs at least one FILE"},
      {{"--repair", "-k", "1", "-p", "pw", "F"}, "-k and -p both give the key: use one"},
      {{"--repair", "--from", "5", "F"}, "--repair takes only -k, -p and -q, and FILEs"},
      {{"--repair", "-d", "F"}, "--repair takes only -k, -p and -q, and FILEs"},
      {{"--repair", "-o", "OUT", "F"}, "--repair takes only -k, -p and -q, and FILEs"},
      {{"--repair", "--find-key", "F"},
       "--find-key takes no transform options: only -v or --porcelain, and FILEs"},
      {{"--repair", "-v", "F"}, "--verbose and --porcelain go with --find-key"},
      {{"--repair", "-r", "DIR"}, "--repair takes only -k, -p and -q, and FILEs"},
      {{"-v", "F"}, "--verbose and --porcelain go with --find-key"},
      {{"--porcelain", "-k", "1", "F"}, "--verbose and --porcelain go with --find-key"},
      {{"--find-key", "-v", "--porcelain", "F"}, "--verbose and --porcelain: use one"},
  };
  for (const auto& [arguments, misuse] : cases) {
    SCOPED_TRACE(shown(arguments));
    const CommandLine line = parseCommandLine(arguments);
    EXPECT_EQ(line.request, Request::Misuse);
    EXPECT_EQ(line.misuse, misuse);
  }
}

// The option names in a tag line of the manual page: "-k" and "--key" in
// `.BI \-k " N" "\fR, \fP\-\-key " N`.
std::string namesInTag(std::string tag) {
  for (const std::string_view escape : {"\\fR", "\\fP", "\\fB", "\\fI", "\\"}) {
    for (std::size_t at; (at = tag.find(escape)) != std::string::npos;)
      tag.erase(at, escape.size());
  }
  std::string names;
  std::replace_if(
      tag.begin(), tag.end(), [](char c) { return c == '"' || c == ','; }, ' ');
  std::istringstream words(tag);
  for (std::string word; words >> word;) {
    if (word.starts_with('-') && word.find_first_not_of('-') != std::string::npos) {
      names += (names.empty() ? "" : " ") + word;
    }
  }
  return names;
}

// The tag lines of the manual page's section `name`: the line after each ".TP".
std::vector<std::string> manualTags(std::string_view name) {
  std::istringstream page(sourceFile("doc/varko.1"));
  std::vector<std::string> tags;
  bool inSection = false;
  for (std::string line; std::getline(page, line);) {
    if (line.starts_with(".SH")) inSection = line == ".SH " + std::string(name);
    if (inSection && line == ".TP" && std::getline(page, line)) tags.push_back(line);
  }
  return tags;
}

// Each entry of the manual page's OPTIONS section, as its names ("-k --key").
std::set<std::string> manualOptions() {
  std::set<std::string> options;
  for (const std::string& tag : manualTags("OPTIONS")) options.insert(namesInTag(tag));
  return options;
}

// --help is made from the option table, and so must the manual page's list be.
TEST(CommandLine, TheManualPageListsTheOptionsOfTheTable) {
  std::set<std::string> table;
  for (const OptionSpelling& spelling : optionTable()) {
    const std::string longName = "--" + std::string(spelling.longName);
    table.insert(spelling.shortName != 0 ? std::string{'-', spelling.shortName, ' '} + longName
                                         : longName);
  }
  EXPECT_EQ(manualOptions(), table);
}

// The entries of the manual page's EXIT STATUS section, as they read ("128+n").
std::vector<std::string> manualStatuses() {
  std::vector<std::string> statuses;
  for (const std::string& tag : manualTags("EXIT STATUS")) {
    std::string status = tag.substr(tag.find(' ') + 1);  // after ".B " or ".BI "
    std::erase(status, ' ');
    statuses.push_back(status);
  }
  return statuses;
}

// The first column of the README's table under "## Exit status".
std::vector<std::string> readmeStatuses() {
  std::istringstream readme(sourceFile("README.md"));
  std::vector<std::string> statuses;
  bool inSection = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("## ")) inSection = line == "## Exit status";
    if (!inSection || !line.starts_with("| ")) continue;
    const std::string cell = line.substr(2, line.find(" |", 2) - 2);
    if (cell != "status" && cell.find_first_not_of('-') != std::string::npos) {
      statuses.push_back(cell);
    }
  }
  return statuses;
}

// --help tells the statuses from the table, which holds the program's own (errors/ExitStatus.h)
// and the signal's; the manual page and the README list the same ones in the same order.
TEST(CommandLine, TheDocumentsListTheExitStatusesOfTheProgram) {
  std::vector<std::string> table;
  for (const ExitStatusMeaning& entry : exitStatusTable()) table.emplace_back(entry.status);
  for (const ExitStatus status :
       {ExitStatus::Success, ExitStatus::Failure, ExitStatus::Misuse, ExitStatus::Break}) {
    const std::string number = std::to_string(static_cast<int>(status));
    EXPECT_NE(std::find(table.begin(), table.end(), number), table.end()) << number;
  }
  EXPECT_NE(std::find(table.begin(), table.end(), "128+n"), table.end());
  EXPECT_EQ(manualStatuses(), table);
  EXPECT_EQ(readmeStatuses(), table);
  const std::string help = usageText();
  for (const std::string& status : table) {
    EXPECT_NE(help.find("\n  " + status + " "), std::string::npos) << status;
  }
}

// Whether `text` names `name` as a word of its own: "-r" in "{-r,--recursive}", not in "-rf".
bool namesOption(const std::string& text, const std::string& name) {
  const auto partOfName = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
  };
  for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    if ((at == 0 || !partOfName(text[at - 1])) && (end == text.size() || !partOfName(text[end]))) {
      return true;
    }
  }
  return false;
}

// The shell completions offer every option of the table, in both spellings.
TEST(CommandLine, TheShellCompletionsOfferTheOptionsOfTheTable) {
  for (const std::string file : {"completions/varko.bash", "completions/_varko"}) {
    SCOPED_TRACE(file);
    const std::string text = sourceFile(file);
    for (const OptionSpelling& spelling : optionTable()) {
      EXPECT_TRUE(namesOption(text, "--" + std::string(spelling.longName))) << spelling.longName;
      if (spelling.shortName != 0) {
        EXPECT_TRUE(namesOption(text, std::string{'-', spelling.shortName})) << spelling.shortName;
      }
    }
  }
}

}  // namespace
}  // namespace varko
