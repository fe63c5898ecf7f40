#include "cipher/TextShapes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <string_view>

namespace varko {
namespace {

constexpr std::uint8_t lineFeed = 10;

// How often codes occur in a shape, per 10000 bytes (the shares are made to add up to one).
// Codes in no row take the weight of their range, and codes in no range the shape's floor.
struct CodeWeight {
  std::string_view codes;
  double weight;
};

struct RangeWeight {
  std::uint8_t first;
  std::uint8_t last;
  double weight;
};

struct Shape {
  std::span<const CodeWeight> codes;
  std::span<const RangeWeight> ranges;
  double floor;
  // The codes that run (blanks, rules of = or of box lines, zeros) and the share of bytes that
  // repeat such a code before them. Any other code three times in a row is no text of the shape.
  std::string_view runs;
  double repeats;
};

// Line ends, shared by every shape of lines: CR LF as DOS wrote them, or LF alone.
#define LINE_ENDS \
  {"\r", 150}, {  \
    "\n", 150     \
  }

// clang-format off

// English, German, French, Spanish and Italian in code page 437 or 850. The small letters are
// the mean of the languages; capitals are flat, German nouns giving them more than English
// alone would. A backspace is a manual page's overstrike.
constexpr CodeWeight proseCodes[] = {
    {" ", 1500}, LINE_ENDS, {"\t", 10}, {"\f\x1A\b", 2},
    {"e", 1050}, {"n", 580}, {"t", 535}, {"a", 540}, {"i", 510}, {"s", 475}, {"r", 455},
    {"h", 330},  {"o", 400}, {"d", 330}, {"l", 300}, {"u", 280}, {"c", 220}, {"g", 150},
    {"m", 200},  {"w", 110}, {"f", 120}, {"b", 110}, {"p", 150}, {"k", 60},  {"y", 55},
    {"v", 80},   {"z", 42},  {"j", 18},  {"x", 7},   {"q", 20},
    {"ABCDEFGHIKLMNOPRSTUVWZ", 20}, {"JQXY", 4},
    {"0123456789", 30},
    {".,", 100}, {"-'", 20}, {":\"()", 12}, {";!?/", 5}, {"#$%&*+<=>@[\\]^_`{|}~", 2},
    {"\x81\x84\x82", 20},                 // u and a umlaut, e acute
    {"\x94\xE1\x8A\x85\xA2", 8},          // o umlaut, sharp s, e and a grave, o acute
    {"\x87\x88\xA4\xA0\xA1\xA3\x95", 4},  // c cedilla, e circumflex, n tilde, a i u acute, o grave
};
constexpr RangeWeight proseRanges[] = {
    {0x80, 0xA8, 1.0},  // accented letters and currency signs
    {0xA9, 0xDF, 0.5},  // marks, shades and the box drawing of screens and tables
    {0xE0, 0xFE, 0.2},  // Greek letters and mathematical signs
};

// Batch files, CONFIG.SYS, BASIC listings and the like: capitals, paths and switches.
constexpr CodeWeight capitalsCodes[] = {
    {" ", 1300}, LINE_ENDS, {"\t", 10},
    {"E", 700}, {"T", 520}, {"A", 520}, {"O", 480}, {"I", 480}, {"N", 450}, {"S", 470},
    {"R", 450}, {"H", 200}, {"L", 330}, {"D", 280}, {"C", 300}, {"U", 220}, {"M", 220},
    {"F", 180}, {"P", 220}, {"G", 150}, {"W", 80},  {"Y", 80},  {"B", 130}, {"V", 90},
    {"K", 60},  {"X", 70},  {"J", 15},  {"Q", 15},  {"Z", 20},
    {"0123456789", 50},
    {".:\\=%-_,/", 60}, {"@>*?\"()[];+<|#$'!&", 12}, {"abcdefghijklmnopqrstuvwxyz", 8},
};
constexpr RangeWeight capitalsRanges[] = {{0x80, 0xFE, 0.3}};

// Program sources, scripts and configuration files: identifiers, operators and indentation.
constexpr CodeWeight sourceCodes[] = {
    {" ", 1800}, {"\n", 250}, {"\r", 120}, {"\t", 120},
    {"e", 600}, {"t", 500}, {"i", 450}, {"n", 450}, {"r", 400}, {"s", 420}, {"a", 400},
    {"o", 380}, {"l", 300}, {"c", 280}, {"d", 260}, {"u", 200}, {"p", 200}, {"f", 180},
    {"m", 180}, {"h", 140}, {"g", 120}, {"b", 100}, {"y", 70},  {"v", 80},  {"w", 70},
    {"k", 50},  {"x", 60},  {"z", 15},  {"q", 15},  {"j", 15},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 35},
    {"0123456789", 55},
    {"()", 150}, {"_", 120}, {";,.=-", 100}, {"/*\"", 75}, {"#:{}", 55},
    {"'[]<>", 40}, {"+&$\\", 28}, {"|!%?", 15}, {"@~`^", 5},
};
constexpr RangeWeight sourceRanges[] = {{0x80, 0xFE, 0.2}};

// Tables, lists and logs of numbers.
constexpr CodeWeight numbersCodes[] = {
    {" ", 1500}, {"\r", 300}, {"\n", 300}, {"\t", 300},
    {"0123456789", 400},
    {".", 300}, {",-", 200}, {":/", 100}, {"+$%()", 20},
    {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 10},
};
constexpr RangeWeight numbersRanges[] = {{0x80, 0xFE, 0.2}};

// base64: 64 codes of equal share in lines of 76.
constexpr CodeWeight base64Codes[] = {
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", 150},
    {"=", 20}, {"\n", 130}, {"\r", 65},
};

// uuencode: the codes from blank to grave accent, each line led by its length (M for 45).
constexpr CodeWeight uuencodeCodes[] = {
    {" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLNOPQRSTUVWXYZ[\\]^_`", 100},
    {"M", 250}, {"\n", 160}, {"\r", 80},
};

// Banners and boxes: the line and block characters of code page 437 (shared by 850, 866 and
// 737), rules of = * - #, and the text inside them.
constexpr CodeWeight bannerCodes[] = {
    {" ", 1800}, LINE_ENDS,
    {"\xC4\xCD", 500}, {"\xB3\xBA", 200},  // horizontal and vertical lines, single and double
    {"\xDB\xDC\xDD\xDE\xDF\xB0\xB1\xB2", 80},  // blocks and shades
    {"=*-#~_+|.", 150},
    {"etaoinsrhldcumfpgwybvk", 70}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 20},
    {"0123456789", 20}, {",:()/'!", 20},
};
constexpr RangeWeight bannerRanges[] = {
    {0x80, 0xB2, 0.5}, {0xB3, 0xDA, 5}, {0xE0, 0xFE, 0.5},
};

// Russian in code page 866: a to p from 0xA0, r to ya from 0xE0, capitals from 0x80.
constexpr CodeWeight cyrillicCodes[] = {
    {" ", 1500}, LINE_ENDS, {"\t", 10},
    {"\xAE", 800}, {"\xA5", 620}, {"\xA0", 590}, {"\xA8", 540}, {"\xAD", 490}, {"\xE2", 460},
    {"\xE1", 400}, {"\xE0", 350}, {"\xA2", 330}, {"\xAB", 320}, {"\xAA", 255}, {"\xAC", 235},
    {"\xA4", 220}, {"\xAF", 205}, {"\xE3", 190}, {"\xEF", 150}, {"\xEB", 140}, {"\xEC", 130},
    {"\xA3", 125}, {"\xA7", 120}, {"\xA1", 115}, {"\xE7", 105}, {"\xA9", 90},  {"\xE5", 70},
    {"\xA6", 70},  {"\xE8", 55},  {"\xEE", 45},  {"\xE6", 35},  {"\xE9", 25},  {"\xED", 25},
    {"\xE4", 20},  {"\xEA", 3},   {"\xF1", 3},
    {"0123456789", 25},
    {".,", 100}, {"-", 25}, {":\"()", 12}, {";!?/", 5}, {"#$%&*+<=>@[\\]^_`{|}~'", 2},
    {"abcdefghijklmnopqrstuvwxyz", 4},
};
constexpr RangeWeight cyrillicRanges[] = {
    {0x80, 0x9F, 25},   // capitals
    {0xB0, 0xDF, 0.5},  // box drawing
    {0xF0, 0xFE, 0.5},
};

// Greek in code page 737: alpha to psi from 0x98, omega at 0xE0, the accented small letters
// after it, capitals from 0x80.
constexpr CodeWeight greekCodes[] = {
    {" ", 1500}, LINE_ENDS, {"\t", 10},
    {"\x98", 650}, {"\xA6", 500}, {"\x9C", 450}, {"\xA0", 450}, {"\xAB", 640}, {"\xA9", 330},
    {"\xAA", 200}, {"\xA4", 520}, {"\x9E", 300}, {"\xAC", 250}, {"\xA8", 350}, {"\xA7", 320},
    {"\xA1", 320}, {"\xA3", 270}, {"\xA2", 210}, {"\xE0", 100}, {"\x9B", 140}, {"\x9A", 130},
    {"\xAE", 95},  {"\x9F", 95},  {"\xAD", 65},  {"\x99", 55},  {"\xA5", 30},  {"\x9D", 30},
    {"\xAF", 15},
    {"\xE1", 160}, {"\xE2", 110}, {"\xE3", 80}, {"\xE5", 140}, {"\xE6", 120}, {"\xE7", 60},
    {"\xE9", 50},  {"\xE4\xE8", 5},
    {"0123456789", 25},
    {".,", 100}, {"-", 25}, {":\"()", 12}, {";!?/", 5}, {"#$%&*+<=>@[\\]^_`{|}~'", 2},
    {"abcdefghijklmnopqrstuvwxyz", 4},
};
constexpr RangeWeight greekRanges[] = {
    {0x80, 0x97, 25},   // capitals
    {0xB0, 0xDF, 0.5},  // box drawing
    {0xEA, 0xFE, 0.5},
};

// clang-format on

#undef LINE_ENDS

constexpr std::string_view textRuns = " \t\n.-=*_!~#+0123456789";

constexpr Shape shapes[] = {
    {proseCodes, proseRanges, 0.05, textRuns, 0.02},
    {capitalsCodes, capitalsRanges, 0.05, " \t\n.-=*_#~+\\0123456789", 0.03},
    {sourceCodes, sourceRanges, 0.05, " \t\n.-=*_#~/+;)}]0123456789", 0.08},
    {numbersCodes, numbersRanges, 0.05, " \t\n.-=0123456789", 0.08},
    {base64Codes, {}, 0.02, "A/+=", 0.02},  // the base64 of zeros, of ones and the padding
    {uuencodeCodes, {}, 0.02, "` ", 0.02},  // the uuencode of zeros
    {bannerCodes, bannerRanges, 0.05,
     " \t\n.-=*_#~+|\xB0\xB1\xB2\xB3\xBA\xC4\xCD\xDB\xDC\xDD\xDE\xDF", 0.3},
    {cyrillicCodes, cyrillicRanges, 0.05, textRuns, 0.02},
    {greekCodes, greekRanges, 0.05, textRuns, 0.02},
};

// A code three times in a row that does not run: as unlikely as a control code in a text.
constexpr double runOfOther = 1e-6;

// After a CR the line feed of a CR LF line end is all but certain.
constexpr double lineFeedAfterReturn = 0.97;

std::array<double, 256> probabilitiesOf(const Shape& shape) {
  std::array<double, 256> weight;
  weight.fill(shape.floor);
  for (const RangeWeight& range : shape.ranges) {
    for (int code = range.first; code <= range.last; ++code) weight[code] = range.weight;
  }
  for (const CodeWeight& row : shape.codes) {
    for (const char c : row.codes) weight[static_cast<std::uint8_t>(c)] = row.weight;
  }
  double total = 0;
  for (const double w : weight) total += w;
  for (double& w : weight) w /= total;
  return weight;
}

// log2(p / (1/256)) in units, rounded.
std::int16_t unitsOf(double probability) {
  return static_cast<std::int16_t>(std::lround(std::log2(probability * 256) * shapeUnitsPerBit));
}

// Never the best shape: low enough that no window of the judge's sizes makes it count.
constexpr std::int16_t unusedLane = -8000;

ShapeTables builtTables() {
  static_assert(std::size(shapes) <= shapeLanes);
  ShapeTables tables;
  for (auto& row : tables.units) row.fill(unusedLane);
  for (auto& row : tables.afterReturn) row.fill(unusedLane);
  for (auto& row : tables.repeated) row.fill(unusedLane);
  for (auto& row : tables.run) row.fill(unusedLane);
  for (std::size_t lane = 0; lane < std::size(shapes); ++lane) {
    const Shape& shape = shapes[lane];
    const std::array<double, 256> p = probabilitiesOf(shape);
    for (int code = 0; code < 256; ++code) {
      tables.units[code][lane] = unitsOf(p[code]);
      tables.afterReturn[code][lane] = unitsOf((1 - lineFeedAfterReturn) * p[code]);
    }
    tables.afterReturn[lineFeed][lane] =
        unitsOf(lineFeedAfterReturn + (1 - lineFeedAfterReturn) * p[lineFeed]);
    const std::int16_t repeatUnits = unitsOf(shape.repeats);
    for (int code = 0; code < 256; ++code) {
      const bool runs = shape.runs.find(static_cast<char>(code)) != std::string_view::npos;
      const std::int16_t units = tables.units[code][lane];
      tables.repeated[code][lane] = runs ? std::max(units, repeatUnits) : units;
      tables.run[code][lane] = runs ? std::max(units, repeatUnits) : unitsOf(runOfOther);
    }
  }
  return tables;
}

}  // namespace

const ShapeTables& shapeTables() {
  static const ShapeTables tables = builtTables();
  return tables;
}

}  // namespace varko
