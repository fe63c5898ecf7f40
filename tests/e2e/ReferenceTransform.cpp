#include "ReferenceTransform.h"

#include <bit>
#include <cstdint>

namespace varko::e2e {

namespace {

std::uint32_t step(std::uint32_t state) {
  return (state * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
}

}  // namespace

std::string referenceTransform(std::string_view content, std::string_view password) {
  float keyNumber = 0.0f;
  for (unsigned char code : password) keyNumber += static_cast<float>(code);
  const std::uint32_t pattern = std::bit_cast<std::uint32_t>(keyNumber) | 0x80000000u;
  std::uint32_t state = step(((pattern & 0xFFFFFFu) + (pattern >> 24)) & 0xFFFFFFu);
  std::string result(content);
  for (char& byte : result) {
    state = step(state);
    byte = static_cast<char>(static_cast<unsigned char>(byte) ^ (state >> 16));
  }
  return result;
}

}  // namespace varko::e2e
