#pragma once

#include <cstdint>
#include <span>

namespace varko {

// What the text judge makes of some bytes, as the repair and the guards of a transform ask it.
struct TextReading {
  // How much more likely the bytes are as text than as random bytes, in bits.
  double bits = 0;
  bool readsAsText = false;
};

TextReading textReadingOf(std::span<const std::uint8_t> bytes);

}  // namespace varko
