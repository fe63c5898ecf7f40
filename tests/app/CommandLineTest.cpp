#include <gtest/gtest.h>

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
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.misuse, "");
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
      {{"--force=no", "-x"}, "option '--force' takes no value"},
  };
  for (const auto& [arguments, misuse] : cases) {
    SCOPED_TRACE(shown(arguments));
    const CommandLine line = parseCommandLine(arguments);
    EXPECT_EQ(line.request, Request::Misuse);
    EXPECT_EQ(line.misuse, misuse);
  }
}

}  // namespace
}  // namespace varko
