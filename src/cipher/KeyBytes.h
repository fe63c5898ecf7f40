#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "cipher/Keystream.h"

namespace varko {

// The key bytes of one transform: byte n (from 0) is the key byte of the (n + 1)-th step from
// the generator's starting state.
//
// They are not held for a whole period. The low 16 bits of the state run through a period of
// their own, 2^16 steps long, and over those steps the state moves by a multiple of 2^16 that
// depends only on its low 6 bits, which repeat every 64 steps. So byte n + 2^16 is byte n plus
// shift[n mod 64], modulo 256: the first 2^16 bytes and 64 shifts give every key byte, and they
// stay in the processor's cache while the file streams past.
class KeyBytes {
 public:
  static constexpr std::size_t runLength = std::size_t{1} << 16;
  static constexpr std::size_t shiftPeriod = 64;

  // `needed` is the number of key bytes the transform takes; it may exceed a period.
  KeyBytes(const Keystream& start, std::int64_t needed);
  ~KeyBytes();
  KeyBytes(const KeyBytes&) = delete;
  KeyBytes& operator=(const KeyBytes&) = delete;

  // Xors key bytes index .. index + size - 1 into `bytes`.
  void xorInto(std::int64_t index, std::span<std::uint8_t> bytes) const;

 private:
  using Shifts = std::array<std::uint8_t, shiftPeriod>;

  std::size_t firstRunSize_;
  std::unique_ptr<std::uint8_t[]> firstRun_;
  Shifts shifts_{};
};

}  // namespace varko
