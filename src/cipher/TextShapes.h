#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace varko {

// The shapes a text of the time takes, each a model of how often every code occurs in it
// against random bytes, in units of 1/shapeUnitsPerBit bit: log2(p(code) * 256).
inline constexpr int shapeUnitsPerBit = 64;

// Every shape's units of a code side by side, so that a window is scored under all of them in
// one pass; lanes past the last shape score so low that they never count.
inline constexpr std::size_t shapeLanes = 16;
using ShapeRow = std::array<std::int16_t, shapeLanes>;

struct ShapeTables {
  std::array<ShapeRow, 256> units;
  // After a CR: the LF of a CR LF line end is all but certain.
  std::array<ShapeRow, 256> afterReturn;
  // A byte equal to the one before (indentation, banners, rules of = or box lines), and equal
  // to the two before: only the codes that run in a shape gain by it, and the others, three
  // times in a row, read as no text.
  std::array<ShapeRow, 256> repeated;
  std::array<ShapeRow, 256> run;
};

// A character struck over itself after a backspace, as manual pages show bold.
inline constexpr std::int16_t overstrikeUnits = 7 * shapeUnitsPerBit;

// Prose of the Latin-script languages, capitals, program listings, tables of numbers, base64,
// uuencode, banners and box drawing, Cyrillic (code page 866), Greek (code page 737).
const ShapeTables& shapeTables();

}  // namespace varko
