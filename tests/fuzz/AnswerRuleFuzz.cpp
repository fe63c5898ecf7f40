// Any line through the answer rule: the answer is a part of the line, an unquoted one never
// begins or ends with a blank and holds no comma, a quoted one is the text between its quotes,
// and a line is rejected exactly when it holds more than its one answer.
//
// Input: the line itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "FuzzCheck.h"
#include "console/AnswerRule.h"

using varko::fuzz::check;

namespace {

bool isLeadingBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// The rule step by step over indices, for the exact answer and acceptance.
std::optional<std::string_view> modelAnswer(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && isLeadingBlank(line[i])) ++i;
  if (i == line.size()) return line.substr(i);
  if (line[i] == '"') {
    const std::size_t first = i + 1;
    std::size_t j = first;
    while (j < line.size() && line[j] != '"') ++j;
    const std::string_view answer = line.substr(first, j - first);
    if (j == line.size()) return answer;
    for (std::size_t k = j + 1; k < line.size(); ++k) {
      if (!isLeadingBlank(line[k])) return std::nullopt;
    }
    return answer;
  }
  std::size_t end = i;
  while (end < line.size() && line[end] != ',') ++end;
  if (end < line.size()) return std::nullopt;
  while (end > i && line[end - 1] == ' ') --end;
  return line.substr(i, end - i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string_view> answer = varko::answerOf(line);
  const std::optional<std::string_view> expected = modelAnswer(line);

  check(answer.has_value() == expected.has_value(), "rejected exactly when the rule rejects");
  if (!answer) return 0;
  check(answer->size() <= line.size(), "the answer is no longer than the line");
  if (!answer->empty()) {
    check(answer->data() >= line.data() && answer->data() + answer->size() <= line.data() + size,
          "the answer is a part of the line");
  }
  check(*answer == *expected, "the answer is the one the rule gives");

  const std::size_t start = line.find_first_not_of(" \t\n");
  const bool quoted = start != std::string_view::npos && line[start] == '"';
  if (quoted) {
    check(answer->data() == line.data() + start + 1, "a quoted answer begins after its quote");
    check(answer->find('"') == std::string_view::npos, "a quoted answer holds no quote");
  } else if (!answer->empty()) {
    check(!isLeadingBlank(answer->front()), "an unquoted answer begins with no blank");
    check(answer->back() != ' ', "an unquoted answer ends with no blank");
    check(answer->find(',') == std::string_view::npos, "an unquoted answer holds no comma");
  }
  if (line.size() <= 255) {
    // The limits that the editor's 255 characters give.
    check(answer->size() <= (quoted ? 254u : 255u), "a quoted answer loses its quote");
  }
  return 0;
}
