#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "cipher/Keystream.h"

namespace varko {

// The key bytes of one transform, computed once and only as far as the file reaches. Byte k
// (from 0) is the key byte of the (k + 1)-th step from the generator's starting state; they
// repeat with the generator's period, so no more than one period is ever held.
class KeyBytes {
 public:
  // `needed` is the number of key bytes the transform will take, which may exceed a period.
  KeyBytes(const Keystream& start, std::int64_t needed);
  ~KeyBytes();
  KeyBytes(const KeyBytes&) = delete;
  KeyBytes& operator=(const KeyBytes&) = delete;

  // The key bytes k = index .. index + count - 1; the range lies within one period.
  std::span<const std::uint8_t> at(std::int64_t index, std::size_t count);

 private:
  Keystream generator_;
  std::size_t capacity_;
  std::size_t computed_ = 0;
  std::unique_ptr<std::uint8_t[]> bytes_;
};

}  // namespace varko
