#include "cipher/TextJudge.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "cipher/TextShapes.h"

namespace varko {
namespace {

constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t lineFeed = 10;
constexpr std::uint8_t backspace = 8;
// Before the first byte: neither a line end, a backspace nor a byte that could be repeated.
constexpr int noByte = -1;

// A window shorter than this is judged together with the one before it.
constexpr std::size_t shortestWindow = textWindowSize / 2;
constexpr std::size_t longestWindow = textWindowSize + shortestWindow - 1;

// A window reads as text when it beats random bytes by this much: of two million random windows
// that hold no control code a text lacks, the best scored about -74 bits at 64 bytes, 0 at 32
// and 21 at 16, so the bar falls from 36 bits at 16 bytes to nothing at 64.
constexpr double barBits = 48.0;
constexpr double barFallPerByte = 0.75;

// The bytes of a window that are judged: the decoded bytes without NUL and ^Z, which pad a
// text to the end of its last cluster (and tell nothing either way).
class Window {
 public:
  void add(std::uint8_t code) {
    if (code != 0 && code != 0x1A) codes_[size_++] = code;
  }
  std::span<const std::uint8_t> codes() const { return {codes_.data(), size_}; }

 private:
  std::array<std::uint8_t, longestWindow> codes_;
  std::size_t size_ = 0;
};

// The score of a window under the shape it fits best, in units. The context of a byte (a CR
// before it, a repeat, an overstrike) is that of the decoded bytes.
std::int32_t bestShapeUnits(std::span<const std::uint8_t> codes) {
  const ShapeTables& shapes = shapeTables();
  std::array<std::int32_t, shapeLanes> total{};
  int before = noByte;
  int previous = noByte;
  for (const std::uint8_t code : codes) {
    const ShapeRow& row = code == previous ? (code == before ? shapes.run : shapes.repeated)[code]
                          : previous == carriageReturn ? shapes.afterReturn[code]
                                                       : shapes.units[code];
    if (previous == backspace && code == before && code >= ' ') {
      // A character struck over itself: "N\bN" is a bold N.
      for (std::size_t s = 0; s < shapeLanes; ++s) {
        total[s] += std::max<std::int32_t>(row[s], overstrikeUnits);
      }
    } else {
      for (std::size_t s = 0; s < shapeLanes; ++s) total[s] += row[s];
    }
    before = previous;
    previous = code;
  }
  return *std::max_element(total.begin(), total.end());
}

// What a key near the right one makes of a run of one value (zeros, mostly, or a rule of box
// lines): when two keys' generators differ by a multiple of 2^(t+1) the key bytes differ by
// additions above bit t, so the run comes out as a few values that share their low bits, in
// no order (zeros as blank, 0x60, 0xA0 and 0xE0 read like Cyrillic or Greek), and the data
// between the runs as it is. No text has so many bytes alike in their low four bits: its
// letters and signs spread over all sixteen. Blanks, line ends, digits (a table of round
// numbers) and runs of a repeated byte are left out.
constexpr std::uint8_t lowBits = 0x0F;
constexpr std::size_t fewestTold = 8;
constexpr double mostAlike = 0.45;

bool told(std::uint8_t code, int previous) {
  return code != ' ' && code != carriageReturn && code != lineFeed && (code < '0' || code > '9') &&
         code != previous;
}

bool sharesLowBits(std::span<const std::uint8_t> codes) {
  std::array<std::size_t, lowBits + 1> counts{};
  std::size_t total = 0;
  int previous = noByte;
  for (const std::uint8_t code : codes) {
    if (told(code, previous)) {
      ++counts[code & lowBits];
      ++total;
    }
    previous = code;
  }
  const std::size_t alike = *std::max_element(counts.begin(), counts.end());
  return total >= fewestTold &&
         static_cast<double>(alike) >= mostAlike * static_cast<double>(total);
}

// A window that is mostly one byte over and over (a run in an image, a rule of = or of box
// lines) tells nothing of text: a near key makes another run of it just as well. Blanks and
// line ends are not counted: indented and centred lines are text.
constexpr double mostOfOne = 0.75;

bool mostlyOneByte(std::span<const std::uint8_t> codes) {
  std::array<std::uint8_t, 256> counts{};
  std::size_t most = 0;
  std::size_t total = 0;
  for (const std::uint8_t code : codes) {
    if (code == ' ' || code == carriageReturn || code == lineFeed) continue;
    most = std::max<std::size_t>(most, ++counts[code]);
    ++total;
  }
  return static_cast<double>(most) > mostOfOne * static_cast<double>(total);
}

double barOf(std::size_t size) {
  return std::max(0.0, barBits - barFallPerByte * static_cast<double>(size));
}

template <typename Decode>
TextJudgement judge(std::size_t size, Decode decode) {
  TextJudgement judgement;
  for (std::size_t begin = 0; begin < size;) {
    std::size_t end = std::min(size, begin + textWindowSize);
    if (size - end < shortestWindow) end = size;
    Window window;
    for (std::size_t i = begin; i < end; ++i) window.add(decode(i));
    const std::span<const std::uint8_t> codes = window.codes();
    const double bits = static_cast<double>(bestShapeUnits(codes)) / shapeUnitsPerBit;
    if (!codes.empty() && bits >= barOf(codes.size()) && !mostlyOneByte(codes) &&
        !sharesLowBits(codes)) {
      judgement.score += bits;
      judgement.textBytes += codes.size();
    }
    begin = end;
  }
  judgement.readsAsText = judgement.textBytes != 0;
  return judgement;
}

}  // namespace

TextJudgement judgeText(std::span<const std::uint8_t> bytes) {
  return judge(bytes.size(), [bytes](std::size_t i) { return bytes[i]; });
}

TextJudgement judgeText(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> key) {
  assert(key.size() >= bytes.size());
  return judge(bytes.size(), [bytes, key](std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i] ^ key[i]);
  });
}

}  // namespace varko
