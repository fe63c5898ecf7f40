#include "cipher/TextReading.h"

#include <algorithm>
#include <array>

#include "cipher/TextJudge.h"
#include "cipher/TextShapes.h"

namespace varko {

bool readsAsText(std::span<const std::uint8_t> bytes) {
  return judgeText(bytes).readsAsText;
}

// Under the one shape the bytes fit best, byte by byte, without the judge's windows and bars. NUL
// and ^Z, which pad a text, tell nothing either way.
double textBitsOf(std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t carriageReturn = 13;
  const ShapeTables& shapes = shapeTables();
  std::array<std::int32_t, shapeLanes> total{};
  std::uint8_t previous = 0;
  for (const std::uint8_t code : bytes) {
    if (code == 0 || code == 0x1A) continue;
    const ShapeRow& row =
        previous == carriageReturn ? shapes.afterReturn[code] : shapes.units[code];
    for (std::size_t s = 0; s < shapeLanes; ++s) total[s] += row[s];
    previous = code;
  }
  return static_cast<double>(*std::max_element(total.begin(), total.end())) / shapeUnitsPerBit;
}

}  // namespace varko
