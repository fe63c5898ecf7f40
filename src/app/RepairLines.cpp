#include "app/RepairLines.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace varko {
namespace {

// The most ranges named on a line; the rest are counted.
constexpr std::size_t rangesNamed = 3;

std::string bytesOf(const ByteRange& range) {
  return std::to_string(range.begin) + " to " + std::to_string(range.end - 1);
}

// The first few of `count` items, named by `nameOf`, and the rest counted: "A", "A and B", "A,
// B, C and 4 more ranges".
template <typename NameOf>
std::string listed(std::size_t count, NameOf nameOf) {
  std::string text;
  const std::size_t named = std::min(count, rangesNamed);
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) text += i + 1 == named && named == count ? " and " : ", ";
    text += nameOf(i);
  }
  if (count > named) {
    const std::size_t more = count - named;
    text += " and " + std::to_string(more) + (more == 1 ? " more range" : " more ranges");
  }
  return text;
}

// "bytes 0 to 99", "bytes 0 to 99 and 200 to 299", "bytes 0 to 99, 200 to 299, 400 to 499 and 4
// more ranges".
std::string rangesText(const std::vector<ByteRange>& ranges) {
  return "bytes " + listed(ranges.size(), [&](std::size_t i) { return bytesOf(ranges[i]); });
}

std::string_view stateWord(TransformState state) {
  switch (state) {
    case TransformState::Decoded:
      return "decrypted";
    case TransformState::Encoded:
      return "still encrypted";
    case TransformState::Unknown:
      break;
  }
  return "neither";
}

std::vector<ByteRange> rangesIn(std::span<const StateRange> states, TransformState state) {
  std::vector<ByteRange> ranges;
  for (const StateRange& range : states) {
    if (range.state == state) ranges.push_back(range.bytes);
  }
  return ranges;
}

std::string underKey(int keyNumber) {
  return "key " + std::to_string(keyNumber);
}

}  // namespace

std::string statesText(std::span<const StateRange> states) {
  return "bytes " + listed(states.size(), [&](std::size_t i) {
           return bytesOf(states[i].bytes) + " " + std::string(stateWord(states[i].state));
         });
}

std::string repairedText(std::span<const StateRange> states, int keyNumber) {
  const std::vector<ByteRange> encoded = rangesIn(states, TransformState::Encoded);
  std::string text =
      rangesText(encoded) + " were still encrypted: decrypted under " + underKey(keyNumber);
  const auto placed = std::find_if(states.begin(), states.end(),
                                   [](const StateRange& range) { return range.placedByJudge; });
  if (placed != states.end()) {
    text += "; the change at byte " + std::to_string(placed->bytes.begin) +
            " lies inside a page, where only the text told it: a byte or two beside it may be "
            "wrong";
  }
  return text;
}

std::string nothingToRepairText(int keyNumber) {
  return "decrypted throughout (" + underKey(keyNumber) + "): nothing to repair";
}

std::string undecidedText(std::span<const StateRange> states, int keyNumber) {
  const std::vector<ByteRange> unknown = rangesIn(states, TransformState::Unknown);
  return "left as it is: " + rangesText(unknown) +
         " read as text neither as they stand nor under " + underKey(keyNumber) +
         " (binary data, or another key)";
}

}  // namespace varko
