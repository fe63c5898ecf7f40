#include "support/fakes/ReferenceKeystream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace varko::test {

namespace {

constexpr std::uint32_t stateMask = 0xFFFFFF;

std::uint32_t step(std::uint32_t state) {
  return (state * 0xFD43FDu + 0xC39EC3u) & stateMask;
}

// The state that the negated key number reseeds the generator to. The key number is the sum
// of the codes in single precision; negating it sets the sign bit, so 0 becomes -0.
std::uint32_t seedOf(std::string_view password) {
  float keyNumber = 0.0f;
  for (const char c : password) keyNumber += static_cast<float>(static_cast<unsigned char>(c));
  const std::uint32_t pattern = std::bit_cast<std::uint32_t>(keyNumber) | 0x80000000u;
  return ((pattern & stateMask) + (pattern >> 24)) & stateMask;
}

}  // namespace

ReferenceKeystream::ReferenceKeystream(std::string_view password, std::size_t count)
    : bytes_(std::min(count, period)) {
  // The reseeding draw steps once, and that step gives no key byte.
  std::uint32_t state = step(seedOf(password));
  for (auto& byte : bytes_) {
    state = step(state);
    byte = static_cast<std::uint8_t>(state >> 16);
  }
}

void ReferenceKeystream::apply(std::uint64_t offset, std::span<std::uint8_t> data) const {
  // In runs that do not wrap around the period, a word at a time: the files here are large.
  while (!data.empty()) {
    const std::size_t start = offset % period;
    const std::size_t count = std::min(data.size(), period - start);
    const std::uint8_t* key = bytes_.data() + start;
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= count; i += sizeof(std::uint64_t)) {
      std::uint64_t word;
      std::uint64_t keyWord;
      std::memcpy(&word, data.data() + i, sizeof word);
      std::memcpy(&keyWord, key + i, sizeof keyWord);
      word ^= keyWord;
      std::memcpy(data.data() + i, &word, sizeof word);
    }
    for (; i < count; ++i) data[i] ^= key[i];
    data = data.subspan(count);
    offset += count;
  }
}

std::string referenceTransform(std::string_view content, std::string_view password) {
  std::string result(content);
  ReferenceKeystream(password, result.size())
      .apply(0, {reinterpret_cast<std::uint8_t*>(result.data()), result.size()});
  return result;
}

}  // namespace varko::test
