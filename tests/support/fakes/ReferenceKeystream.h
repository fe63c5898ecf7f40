#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varko::test {

// The key bytes of a password, computed here independently of the program: the one oracle
// of transformed bytes for every test. The generator has period 2^24, so one period of key
// bytes serves a file of any length.
class ReferenceKeystream {
 public:
  static constexpr std::size_t period = std::size_t{1} << 24;

  // The first `count` key bytes (at most one period) of the password whose character codes
  // (code page 437) are the bytes of `password`.
  explicit ReferenceKeystream(std::string_view password, std::size_t count = period);

  // The key byte of the file byte at `offset` (counted from 0); the offset, taken modulo the
  // period, must lie within the bytes computed.
  std::uint8_t at(std::uint64_t offset) const { return bytes_[offset % period]; }
  // Xors into `data` the key bytes of the file bytes from `offset` on.
  void apply(std::uint64_t offset, std::span<std::uint8_t> data) const;

 private:
  std::vector<std::uint8_t> bytes_;
};

// What a file holds after the program has transformed `content` under the password whose
// character codes (code page 437) are the bytes of `password`.
std::string referenceTransform(std::string_view content, std::string_view password);

}  // namespace varko::test
