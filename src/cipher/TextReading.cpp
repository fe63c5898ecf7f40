#include "cipher/TextReading.h"

#include "cipher/TextScore.h"

namespace varko {

// Text scores about 3 bits a byte, random bytes about -4.5: a byte's bit is a clear line.
TextReading textReadingOf(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  const std::int64_t units = textScoreOf(bytes);
  return {static_cast<double>(units) / textScoreUnitsPerBit,
          units >= textScoreUnitsPerBit * static_cast<std::int64_t>(bytes.size())};
}

}  // namespace varko
