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

// A window reads as text when it beats random bytes by this much: of random windows that hold
// no control code a text lacks, the best of two million scores -74 bits at 64 bytes, 0 at 32
// and 21 at 16, so the bar falls from 36 bits at 16 bytes to nothing at 64.
constexpr double barBits = 48.0;
constexpr double barFallPerByte = 0.75;

// Only a code common in a shape (at least twice as likely as in random bytes) gains by its
// repeat: a run of a byte the shape holds only here and there is data, not text.
constexpr std::int32_t repeatedAtLeast = shapeUnitsPerBit;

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
    const ShapeRow& row =
        previous == carriageReturn ? shapes.afterReturn[code] : shapes.units[code];
    if (code == previous) {
      for (std::size_t s = 0; s < shapeLanes; ++s) {
        const std::int32_t units = row[s];
        total[s] +=
            units >= repeatedAtLeast ? std::max<std::int32_t>(units, shapes.repeatUnits[s]) : units;
      }
    } else if (previous == backspace && code == before && code >= ' ') {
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

// What a key near the right one makes of a run of zeros: when two keys' generators differ by a
// multiple of 2^(t+1) the key bytes differ by additions above bit t, so the zeros come out as
// bytes whose low bits are clear, some of them blanks, in no order (blank, 0x60, 0xA0 and 0xE0
// read like a Cyrillic or Greek text), and the data between the runs as it is. No text has so
// many such bytes: h, p, x and the like are rare letters in any language. Blanks, line ends,
// digits (a table of round numbers) and runs of a repeated byte are left out.
constexpr std::uint8_t lowBits = 0x07;
constexpr std::size_t fewestTold = 8;
constexpr double mostClear = 0.45;

bool told(std::uint8_t code, int previous) {
  return code != ' ' && code != carriageReturn && code != lineFeed && (code < '0' || code > '9') &&
         code != previous;
}

bool clearsLowBits(std::span<const std::uint8_t> codes) {
  std::size_t clear = 0;
  std::size_t total = 0;
  int previous = noByte;
  for (const std::uint8_t code : codes) {
    if (told(code, previous)) {
      clear += (code & lowBits) == 0 ? 1 : 0;
      ++total;
    }
    previous = code;
  }
  return total >= fewestTold &&
         static_cast<double>(clear) >= mostClear * static_cast<double>(total);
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
    if (!codes.empty() && bits >= barOf(codes.size()) && !clearsLowBits(codes)) {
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
