#pragma once

#include <optional>
#include <string_view>

namespace varko {

// The one answer that an accepted line holds, as a part of `line`; nothing when the line
// must be typed again (more than one answer, or something after a quoted answer).
std::optional<std::string_view> answerOf(std::string_view line);

}  // namespace varko
