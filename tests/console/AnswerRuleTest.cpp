/*
 * Checks how one typed line becomes an answer or is rejected. Each table row gives a line and the
 * expected result of answerOf, and one parameterised test compares them; a last test checks that
 * the answer is a view into the line itself.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/AnswerRule.h"

namespace varko {
namespace {

// An empty answer and no answer differ: a blank line is accepted as "", while a comma outside
// quotes rejects the line.
struct Case {
  std::string name;
  std::string line;
  std::optional<std::string> answer;  // nothing: "Redo from start"
};

// GoogleTest finds this by argument type and prints the row's name when a check fails.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class AnswerRule : public testing::TestWithParam<Case> {};

TEST_P(AnswerRule, TakesTheOneAnswerOrRejectsTheLine) {
  const Case& c = GetParam();
  const std::optional<std::string_view> answer = answerOf(c.line);
  // This stops the test on a mismatch, so the expected value is read below only when it exists.
  ASSERT_EQ(answer.has_value(), c.answer.has_value());
  if (answer) {
    EXPECT_EQ(std::string(*answer), *c.answer);
  }
}

// Blanks, tabs and line feeds are dropped in front, but only blanks behind, so "ab\t" keeps its
// tab. The names become parts of test names and must be unique, with no blanks.
INSTANTIATE_TEST_SUITE_P(
    Lines, AnswerRule,
    testing::Values(Case{"empty", "", ""}, Case{"blanksOnly", "    ", ""},
                    Case{"tabAndLineFeedCountAsLeadingBlanks", "\t\n x", "x"},
                    Case{"outerBlanksDropped", "  my file  ", "my file"},
                    Case{"trailingTabStays", "ab\t", "ab\t"},
                    Case{"quotedKeepsBlanks", "\"  my file  \"", "  my file  "},
                    Case{"commaRejects", "a,b", std::nullopt},
                    Case{"trailingCommaRejects", "ab,", std::nullopt},
                    Case{"leadingCommaRejects", " ,ab", std::nullopt},
                    Case{"quotedComma", "\"a,b\"", "a,b"}, Case{"unclosedQuote", "\"abc", "abc"},
                    Case{"unclosedQuoteKeepsTrailingBlanks", "\"abc  ", "abc  "},
                    Case{"textAfterClosingQuoteRejects", "\"ab\" c", std::nullopt},
                    Case{"commaAfterClosingQuoteRejects", "\"ab\",", std::nullopt},
                    Case{"blanksAfterClosingQuote", "  \"ab\"   ", "ab"},
                    Case{"innerQuotesStay", "ab\"c\"", "ab\"c\""}, Case{"twoQuotes", "\"\"", ""},
                    Case{"caseAndHighCodesStay", "Pa\x01\xE1\xFF", "Pa\x01\xE1\xFF"}),
    [](const auto& info) { return info.param.name; });

TEST(AnswerRule, AnswerIsAPartOfTheLine) {
  // The password is never copied by the rule.
  const std::string line = "  secret  ";
  // The view points into the line, which therefore has to outlive it.
  const std::optional<std::string_view> answer = answerOf(line);
  ASSERT_TRUE(answer);
  // Two leading blanks are skipped, so the answer starts at offset 2.
  EXPECT_EQ(answer->data(), line.data() + 2);
}

}  // namespace
}  // namespace varko
