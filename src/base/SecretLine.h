#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "base/Wipe.h"

namespace varko {

// Room for one line that holds a secret, wiped when it goes. Its room is fixed, so the line is
// never moved and leaves no copy of itself in memory given back.
struct SecretLine {
  static constexpr std::size_t capacity = 4096;

  SecretLine() = default;
  SecretLine(const SecretLine&) = delete;
  SecretLine& operator=(const SecretLine&) = delete;
  ~SecretLine() { wipeBytes(bytes.data(), bytes.size()); }

  std::string_view text() const { return {bytes.data(), size}; }

  std::array<char, capacity> bytes{};
  std::size_t size = 0;
};

}  // namespace varko
