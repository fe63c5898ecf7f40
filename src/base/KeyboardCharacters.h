#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace varko {

// Character codes that a key press can carry but that the keyboard never enters into a line:
// 253, and 224 and 240, which an enhanced keyboard's grey keys also send. The keyboard
// translation ignores them, and a password printed for typing avoids them.
inline constexpr std::array<std::uint8_t, 3> keyboardIgnoredCodes = {224, 240, 253};

constexpr bool keyboardIgnores(std::uint8_t code) {
  return std::find(keyboardIgnoredCodes.begin(), keyboardIgnoredCodes.end(), code) !=
         keyboardIgnoredCodes.end();
}

}  // namespace varko
