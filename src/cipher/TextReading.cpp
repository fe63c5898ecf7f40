#include "cipher/TextReading.h"

#include "cipher/TextScore.h"

namespace varko {

// Text scores about 3 bits a byte, random bytes about -4.5: a bit a byte is a clear line.
bool readsAsText(std::span<const std::uint8_t> bytes) {
  return !bytes.empty() &&
         textScoreOf(bytes) >= textScoreUnitsPerBit * static_cast<std::int64_t>(bytes.size());
}

double textBitsOf(std::span<const std::uint8_t> bytes) {
  return static_cast<double>(textScoreOf(bytes)) / textScoreUnitsPerBit;
}

}  // namespace varko
