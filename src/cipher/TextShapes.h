#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace varko {

// The shapes a text of the time takes, each a model of how often every code occurs in it
// against random bytes, in units of 1/shapeUnitsPerBit bit: log2(p(code) * 256).
inline constexpr int shapeUnitsPerBit = 64;

struct ShapeTable {
  std::array<std::int16_t, 256> units;
  // After a CR: the LF of a CR LF line end is all but certain.
  std::array<std::int16_t, 256> afterReturn;
  // A byte equal to the one before (indentation, banners, padding, rules of = or box lines).
  std::int16_t repeatUnits;
};

// A character struck over itself after a backspace, as manual pages show bold.
inline constexpr std::int16_t overstrikeUnits = 7 * shapeUnitsPerBit;

// Prose of the Latin-script languages, capitals, program listings, tables of numbers, base64,
// uuencode, banners and box drawing, Cyrillic (code page 866), Greek (code page 737).
std::span<const ShapeTable> shapeTables();

}  // namespace varko
