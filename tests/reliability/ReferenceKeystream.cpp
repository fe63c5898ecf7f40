#include "ReferenceKeystream.h"

#include <bit>

namespace varko::reliability {

namespace {

constexpr std::uint32_t stateMask = 0xFFFFFF;

std::uint32_t step(std::uint32_t state) { return (state * 0xFD43FDu + 0xC39EC3u) & stateMask; }

// The state the negated key number reseeds the generator to: the key number is the sum of the
// codes in single precision, negated by setting its sign bit (so 0 becomes -0).
std::uint32_t seedOf(std::string_view password) {
  float keyNumber = 0.0f;
  for (const char c : password) keyNumber += static_cast<float>(static_cast<unsigned char>(c));
  const std::uint32_t pattern = std::bit_cast<std::uint32_t>(keyNumber) | 0x80000000u;
  return ((pattern & stateMask) + (pattern >> 24)) & stateMask;
}

}  // namespace

ReferenceKeystream::ReferenceKeystream(std::string_view password) : bytes_(period) {
  // The reseeding draw steps once and its value is not used.
  std::uint32_t state = step(seedOf(password));
  for (auto& byte : bytes_) {
    state = step(state);
    byte = static_cast<std::uint8_t>(state >> 16);
  }
}

void ReferenceKeystream::apply(std::uint64_t offset, std::span<std::uint8_t> data) const {
  for (std::size_t i = 0; i < data.size(); ++i) data[i] ^= at(offset + i);
}

std::vector<std::uint8_t> transformed(std::span<const std::uint8_t> content,
                                      const ReferenceKeystream& key) {
  std::vector<std::uint8_t> result(content.begin(), content.end());
  key.apply(0, result);
  return result;
}

}  // namespace varko::reliability
