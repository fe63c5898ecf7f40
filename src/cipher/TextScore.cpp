#include "cipher/TextScore.h"

#include <array>
#include <cassert>
#include <cmath>
#include <string_view>

namespace varko {
namespace {

constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t lineFeed = 10;

// How often each code occurs in a text of the time, per 10000 bytes. The small letters are the
// mean of English and German frequencies; capitals are flat, German nouns giving them more than
// English alone would. Codes without a row of their own take the weight of their range, and
// codes in no range the floor.
struct CodeWeight {
  std::string_view codes;
  double weight;
};

// clang-format off
constexpr CodeWeight codeWeights[] = {
    {" ", 1500}, {"\r", 150}, {"\n", 150}, {"\t", 10}, {"\f\x1A", 1},
    {"e", 1050}, {"n", 580}, {"t", 535}, {"a", 515}, {"i", 510}, {"s", 475}, {"r", 455},
    {"h", 380},  {"o", 350}, {"d", 330}, {"l", 260}, {"u", 250}, {"c", 205}, {"g", 175},
    {"m", 170},  {"w", 150}, {"f", 135}, {"b", 120}, {"p", 95},  {"k", 70},  {"y", 70},
    {"v", 60},   {"z", 42},  {"j", 18},  {"x", 7},   {"q", 4},
    {"ABCDEFGHIKLMNOPRSTUVWZ", 20}, {"JQXY", 4},
    {"0123456789", 30},
    {".,", 100}, {"-'", 20}, {":\"()", 12}, {";!?/", 5}, {"#$%&*+<=>@[\\]^_`{|}~", 2},
    {"\x84\x81", 20},    // a and u umlaut
    {"\x94\xE1", 11},    // o umlaut, sharp s
    {"\x8E\x99\x9A", 2}, // capital umlauts
};
// clang-format on

struct RangeWeight {
  std::uint8_t first;
  std::uint8_t last;
  double weight;
};

constexpr RangeWeight rangeWeights[] = {
    {0x80, 0xA5, 1.0},  // accented letters and currency signs
    {0xA6, 0xDF, 0.5},  // marks, shades and the box drawing of screens and tables
    {0xE0, 0xFE, 0.2},  // Greek letters and mathematical signs
};

constexpr double floorWeight = 0.05;  // control codes and the rest

// After a CR the line feed of a CR LF line end is all but certain.
constexpr double lineFeedAfterReturn = 0.97;

using Row = std::array<std::int16_t, 256>;

struct Model {
  // Indexed by whether the byte before was a CR.
  std::array<Row, 2> rows;
};

std::array<double, 256> codeProbabilities() {
  std::array<double, 256> weight;
  weight.fill(floorWeight);
  for (const RangeWeight& range : rangeWeights) {
    for (int code = range.first; code <= range.last; ++code) weight[code] = range.weight;
  }
  for (const CodeWeight& row : codeWeights) {
    for (const char c : row.codes) weight[static_cast<std::uint8_t>(c)] = row.weight;
  }
  double total = 0;
  for (const double w : weight) total += w;
  for (double& w : weight) w /= total;
  return weight;
}

// log2(p / (1/256)) in units, rounded.
std::int16_t unitsOf(double probability) {
  return static_cast<std::int16_t>(
      std::lround(std::log2(probability * 256) * textScoreUnitsPerBit));
}

Model buildModel() {
  const std::array<double, 256> p = codeProbabilities();
  Model model;
  for (int code = 0; code < 256; ++code) {
    model.rows[0][code] = unitsOf(p[code]);
    model.rows[1][code] = unitsOf((1 - lineFeedAfterReturn) * p[code]);
  }
  model.rows[1][lineFeed] = unitsOf(lineFeedAfterReturn + (1 - lineFeedAfterReturn) * p[lineFeed]);
  return model;
}

const Model& model() {
  static const Model built = buildModel();
  return built;
}

template <typename Decode>
std::int64_t sum(std::span<const std::uint8_t> bytes, Decode decode) {
  const Model& m = model();
  std::int64_t total = 0;
  std::uint8_t previous = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t code = decode(i);
    // An index rather than a flag carried along: the row then never waits for the last load.
    const std::size_t row = previous == carriageReturn ? 1 : 0;
    total += m.rows[row][code];
    previous = code;
  }
  return total;
}

}  // namespace

std::int64_t textScoreOf(std::span<const std::uint8_t> bytes) {
  return sum(bytes, [bytes](std::size_t i) { return bytes[i]; });
}

std::int64_t textScoreOf(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> key) {
  assert(key.size() >= bytes.size());
  return sum(bytes,
             [bytes, key](std::size_t i) { return static_cast<std::uint8_t>(bytes[i] ^ key[i]); });
}

}  // namespace varko
