#pragma once

#include <cstdint>
#include <span>

namespace varko {

// What the text judge makes of some bytes, as the repair and the guards of a transform ask it.

bool readsAsText(std::span<const std::uint8_t> bytes);

// How much more likely the bytes are as text than as random bytes, in bits, byte by byte: two
// runs of bytes a few bytes apart compare by it, to place a change between them.
double textBitsOf(std::span<const std::uint8_t> bytes);

}  // namespace varko
