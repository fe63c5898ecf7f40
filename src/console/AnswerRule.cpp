#include "console/AnswerRule.h"

namespace varko {
namespace {

constexpr char quote = '"';
constexpr char comma = ',';
// Tab and line feed count as blanks before an answer, never at its end.
constexpr std::string_view leadingBlanks = " \t\n";

std::string_view skipLeadingBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(leadingBlanks);
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::optional<std::string_view> quotedAnswer(std::string_view afterQuote) {
  const std::size_t closing = afterQuote.find(quote);
  if (closing == std::string_view::npos) return afterQuote;
  if (!skipLeadingBlanks(afterQuote.substr(closing + 1)).empty()) return std::nullopt;
  return afterQuote.substr(0, closing);
}

}  // namespace

std::optional<std::string_view> answerOf(std::string_view line) {
  const std::string_view rest = skipLeadingBlanks(line);
  if (rest.empty()) return rest;
  if (rest.front() == quote) return quotedAnswer(rest.substr(1));
  if (rest.find(comma) != std::string_view::npos) return std::nullopt;
  const std::size_t last = rest.find_last_not_of(' ');
  return rest.substr(0, last + 1);
}

}  // namespace varko
