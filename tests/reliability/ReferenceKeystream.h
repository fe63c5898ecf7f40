#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace varko::reliability {

// The key bytes of a password, computed here independently of the program: one full period of
// the generator, so the key byte of any file position is a table look-up.
class ReferenceKeystream {
 public:
  static constexpr std::size_t period = std::size_t{1} << 24;

  // `password` holds the character codes (code page 437) of the password.
  explicit ReferenceKeystream(std::string_view password);

  // The key byte of the byte at `offset` (counted from 0).
  std::uint8_t at(std::uint64_t offset) const { return bytes_[offset % period]; }
  // Xors the key bytes from `offset` on into `data`.
  void apply(std::uint64_t offset, std::span<std::uint8_t> data) const;

 private:
  std::vector<std::uint8_t> bytes_;
};

// What the file holds after one complete run under `password` when it held `content`.
std::vector<std::uint8_t> transformed(std::span<const std::uint8_t> content,
                                      const ReferenceKeystream& key);

}  // namespace varko::reliability
