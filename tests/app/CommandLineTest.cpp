#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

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

// How the options are spelt: short or long, values attached or apart, options anywhere among
// the FILEs until "--".
TEST(CommandLine, OptionsInEveryWayTheyCanBeWritten) {
  const std::vector<Case> cases = {
      {{}, Request::Dialogue},
      {{"--help"}, Request::Help},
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

// Each entry of the manual page's OPTIONS section, as its names ("-k --key"): the line after
// each ".TP" is an entry's tag.
std::set<std::string> manualOptions() {
  const auto page = std::filesystem::path(__FILE__).parent_path() / "../../doc/varko.1";
  std::ifstream in(page);
  EXPECT_TRUE(in) << page;
  std::set<std::string> options;
  bool inOptions = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
    if (inOptions && line == ".TP" && std::getline(in, line)) options.insert(namesInTag(line));
  }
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

}  // namespace
}  // namespace varko
