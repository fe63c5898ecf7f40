#include "cipher/TransformStates.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "base/AlignedBuffer.h"
#include "base/Wipe.h"
#include "cipher/KeyBytes.h"
#include "cipher/TextReading.h"
#include "files/BinaryFile.h"

namespace varko {
namespace {

using Bytes = std::span<const std::uint8_t>;

// When both forms of a page read as text, the one that wins by this many bits is taken.
constexpr double leadBits = 20.0;
// A page that is neither is looked at in slices, to find where one state gives way to the other.
constexpr std::size_t sliceSize = 256;
// The bytes on either side of a place that the judge weighs to find the change exactly.
constexpr std::size_t sideSize = 128;
// The fewest bytes at a file's start or end taken to be in the other state: fewer are too few
// to tell from an odd first or last line.
constexpr std::size_t fewestAtAnEnd = 16;
// A last page shorter than a slice that cannot be judged alone is judged after this much of the
// page before it, which is known.
constexpr std::size_t contextSize = 192;

// A page's two forms: its bytes as they stand, and transformed.
struct PageForms {
  Bytes asItStands;
  Bytes transformed;

  Bytes of(TransformState state) const {
    return state == TransformState::Decoded ? asItStands : transformed;
  }
};

constexpr TransformState other(TransformState state) {
  return state == TransformState::Decoded ? TransformState::Encoded : TransformState::Decoded;
}

// The state that one form, and only that one, reads as; when both do, the one that reads
// clearly better.
TransformState stateOf(const PageForms& page) {
  const bool asItStands = readsAsText(page.asItStands);
  const bool transformed = readsAsText(page.transformed);
  if (asItStands != transformed) {
    return asItStands ? TransformState::Decoded : TransformState::Encoded;
  }
  if (asItStands) {
    const double lead = textBitsOf(page.asItStands) - textBitsOf(page.transformed);
    if (lead >= leadBits) return TransformState::Decoded;
    if (-lead >= leadBits) return TransformState::Encoded;
  }
  return TransformState::Unknown;
}

// How well the bytes around `at` read with a change there from `first` to the other state.
double changeBits(const PageForms& forms, TransformState first, std::size_t at) {
  const Bytes before = forms.of(first);
  const Bytes after = forms.of(other(first));
  const std::size_t start = at > sideSize ? at - sideSize : 0;
  const std::size_t end = std::min(after.size(), at + sideSize);
  return textBitsOf(before.subspan(start, at - start)) + textBitsOf(after.subspan(at, end - at));
}

// The same bytes read without a change.
double unchangedBits(const PageForms& forms, TransformState state, std::size_t at) {
  const std::size_t start = at > sideSize ? at - sideSize : 0;
  const std::size_t end = std::min(forms.asItStands.size(), at + sideSize);
  return textBitsOf(forms.of(state).subspan(start, end - start));
}

struct Change {
  std::size_t at = 0;
  double bits = 0;
};

// Where, in [from, to), the bytes before read best in `first` and the bytes after in the other
// state.
Change bestChange(const PageForms& forms, TransformState first, std::size_t from, std::size_t to) {
  Change best{from, changeBits(forms, first, from)};
  for (std::size_t at = from + 1; at < to; ++at) {
    const double bits = changeBits(forms, first, at);
    if (bits > best.bits) best = {at, bits};
  }
  return best;
}

// What the slices of a page read as: one state throughout, one state and then (after at most
// one slice that reads as neither) the other, or anything else.
struct PageReading {
  TransformState first = TransformState::Unknown;
  // Where the other state begins, when it does.
  std::optional<std::size_t> change;
};

std::vector<TransformState> sliceStates(const PageForms& page) {
  const std::size_t size = page.asItStands.size();
  std::vector<TransformState> slices;
  for (std::size_t start = 0; start < size; start += sliceSize) {
    const std::size_t count = std::min(sliceSize, size - start);
    slices.push_back(
        stateOf({page.asItStands.subspan(start, count), page.transformed.subspan(start, count)}));
  }
  return slices;
}

std::optional<PageReading> readingOf(const PageForms& page) {
  const std::vector<TransformState> slices = sliceStates(page);
  const TransformState first = slices.front();
  if (first == TransformState::Unknown) return std::nullopt;
  const auto firstEnd =
      std::find_if(slices.begin(), slices.end(), [first](TransformState s) { return s != first; });
  if (firstEnd == slices.end()) return PageReading{first, std::nullopt};
  auto secondBegin = firstEnd;
  if (*secondBegin == TransformState::Unknown) ++secondBegin;
  const TransformState second = other(first);
  if (secondBegin == slices.end() ||
      !std::all_of(secondBegin, slices.end(), [second](TransformState s) { return s == second; })) {
    return std::nullopt;
  }
  // The change lies after the start of the last slice of the first state and before the end
  // of the first slice of the second.
  const auto index = [&](auto it) { return static_cast<std::size_t>(it - slices.begin()); };
  const std::size_t from = (index(firstEnd) - 1) * sliceSize + 1;
  const std::size_t to = std::min(page.asItStands.size(), (index(secondBegin) + 1) * sliceSize);
  const std::size_t at = bestChange(page, first, from, to).at;
  if (!readsAsText(page.of(first).first(at)) || !readsAsText(page.of(second).subspan(at))) {
    return std::nullopt;
  }
  return PageReading{first, at};
}

// Judges a file page by page, in order, and keeps the states found.
class StateJudge {
 public:
  void judgePage(std::int64_t offset, const PageForms& page) {
    const auto end = offset + static_cast<std::int64_t>(page.asItStands.size());
    if (const std::optional<PageReading> reading = readingOf(page)) {
      TransformState last = reading->first;
      if (reading->change) {
        const std::int64_t at = offset + static_cast<std::int64_t>(*reading->change);
        add({{offset, at}, reading->first});
        last = other(reading->first);
        add({{at, end}, last, true});
      } else {
        add({{offset, end}, last});
      }
      keepContext(page.of(last));
      return;
    }
    // Slices too weak to judge alone may still read as text together, or after the page before.
    TransformState state = stateOf(page);
    if (state == TransformState::Unknown && page.asItStands.size() < sliceSize) {
      state = stateAfterContext(page);
    }
    add({{offset, end}, state});
    if (state != TransformState::Unknown) keepContext(page.of(state));
  }

  std::vector<StateRange> take() { return std::move(states_); }

  ~StateJudge() { wipeBytes(context_.data(), context_.size()); }

 private:
  void add(StateRange range) {
    if (!states_.empty() && states_.back().state == range.state) {
      states_.back().bytes.end = range.bytes.end;
    } else {
      states_.push_back(range);
    }
  }

  void keepContext(Bytes decoded) {
    contextLength_ = std::min(contextSize, decoded.size());
    std::copy(decoded.end() - static_cast<std::ptrdiff_t>(contextLength_), decoded.end(),
              context_.begin());
  }

  // A few bytes read as text, or not, as the text before them goes on.
  TransformState stateAfterContext(const PageForms& page) {
    if (states_.empty() || states_.back().state == TransformState::Unknown) {
      return TransformState::Unknown;
    }
    // The known text before, then the bytes in either state.
    std::array<std::array<std::uint8_t, contextSize + sliceSize>, 2> joined;
    const std::size_t size = contextLength_ + page.asItStands.size();
    for (std::size_t form = 0; form < joined.size(); ++form) {
      const Bytes bytes = form == 0 ? page.asItStands : page.transformed;
      std::copy_n(context_.begin(), contextLength_, joined[form].begin());
      std::copy(bytes.begin(), bytes.end(), joined[form].begin() + contextLength_);
    }
    const TransformState state =
        stateOf({Bytes(joined[0]).first(size), Bytes(joined[1]).first(size)});
    wipeBytes(joined.data(), sizeof joined);
    return state;
  }

  std::vector<StateRange> states_;
  std::array<std::uint8_t, contextSize> context_{};
  std::size_t contextLength_ = 0;
};

// The two forms of some bytes of a file.
class FileForms {
 public:
  FileForms(BinaryFile& file, const KeyBytes& keyBytes, ByteRange range)
      : asItStands_(static_cast<std::size_t>(range.end - range.begin)),
        transformed_(asItStands_.size()) {
    const BlockRead read = file.readBlock(range.begin + 1, asItStands_);
    if (read.failure) throw *read.failure;
    transformed_ = asItStands_;
    keyBytes.xorInto(range.begin, transformed_);
  }
  ~FileForms() { wipeBytes(transformed_.data(), transformed_.size()); }
  FileForms(const FileForms&) = delete;
  FileForms& operator=(const FileForms&) = delete;

  PageForms forms() const { return {asItStands_, transformed_}; }
  std::size_t size() const { return asItStands_.size(); }

 private:
  std::vector<std::uint8_t> asItStands_;
  std::vector<std::uint8_t> transformed_;
};

constexpr auto reach = static_cast<std::int64_t>(sliceSize + sideSize);

bool known(const StateRange& range) {
  return range.state != TransformState::Unknown;
}

// A change taken at a page boundary may lie a few bytes off it (a run begun, or ended by an
// error, inside a page): it moves where the bytes around say so clearly, and only then, since a
// run killed or a crash changes whole pages.
void refineChanges(BinaryFile& file, const KeyBytes& keyBytes, std::vector<StateRange>& states) {
  for (std::size_t i = 1; i < states.size(); ++i) {
    StateRange& before = states[i - 1];
    StateRange& after = states[i];
    if (!known(before) || !known(after)) continue;
    const ByteRange window{std::max(before.bytes.begin, after.bytes.begin - reach),
                           std::min(after.bytes.end, after.bytes.begin + reach)};
    const FileForms bytes(file, keyBytes, window);
    const auto taken = static_cast<std::size_t>(after.bytes.begin - window.begin);
    const Change best = bestChange(bytes.forms(), before.state, 1, bytes.size());
    if (best.bits - changeBits(bytes.forms(), before.state, taken) >= leadBits) {
      before.bytes.end = after.bytes.begin = window.begin + static_cast<std::int64_t>(best.at);
      after.placedByJudge = true;
    }
  }
}

// Where in the bytes a change from `first` to the other state reads best, and by how much
// better than none.
Change bestGain(const PageForms& forms, TransformState first, TransformState unchanged) {
  Change best{0, 0};
  const std::size_t size = forms.asItStands.size();
  for (std::size_t at = fewestAtAnEnd; at + fewestAtAnEnd <= size; ++at) {
    const double gain = changeBits(forms, first, at) - unchangedBits(forms, unchanged, at);
    if (best.at == 0 || gain > best.bits) best = {at, gain};
  }
  return best;
}

// The bytes at the file's start, or at its end, in the other state, where they read so.
void findChangesAtTheEnds(BinaryFile& file, const KeyBytes& keyBytes,
                          std::vector<StateRange>& states) {
  if (states.empty()) return;
  if (StateRange& first = states.front(); known(first)) {
    const FileForms bytes(file, keyBytes, {0, std::min(first.bytes.end, reach)});
    const PageForms forms = bytes.forms();
    const TransformState before = other(first.state);
    const Change best = bestGain(forms, before, first.state);
    if (best.at >= fewestAtAnEnd && best.bits >= leadBits &&
        readsAsText(forms.of(before).first(best.at))) {
      first.bytes.begin = static_cast<std::int64_t>(best.at);
      first.placedByJudge = true;
      states.insert(states.begin(), {{0, first.bytes.begin}, before});
    }
  }
  if (StateRange& last = states.back(); known(last)) {
    const std::int64_t length = last.bytes.end;
    const ByteRange window{std::max(last.bytes.begin, length - reach), length};
    const FileForms bytes(file, keyBytes, window);
    const PageForms forms = bytes.forms();
    const TransformState after = other(last.state);
    const Change best = bestGain(forms, last.state, last.state);
    if (best.at >= fewestAtAnEnd && best.bits >= leadBits &&
        readsAsText(forms.of(after).subspan(best.at))) {
      last.bytes.end = window.begin + static_cast<std::int64_t>(best.at);
      states.push_back({{last.bytes.end, length}, after, true});
    }
  }
}

}  // namespace

std::vector<StateRange> statesOf(BinaryFile& file, KeyNumber key) {
  const std::int64_t length = file.length();
  const KeyBytes keyBytes(seededBy(key), length);
  const auto blockSize =
      static_cast<std::size_t>(std::min<std::int64_t>(length, transformBlockSize));
  const AlignedBuffer asItStands(blockSize);
  const AlignedBuffer transformed(blockSize);
  // The transformed bytes are the text of the encoded pages: nothing of it stays behind.
  struct WipedAtEnd {
    const AlignedBuffer& buffer;
    ~WipedAtEnd() { wipeBytes(buffer.data(), buffer.size()); }
  } wiped{transformed};
  StateJudge judge;
  for (std::int64_t offset = 0; offset < length;) {
    const auto size = static_cast<std::size_t>(
        std::min<std::int64_t>(length - offset, static_cast<std::int64_t>(blockSize)));
    const BlockRead read = file.readBlock(offset + 1, asItStands.bytes().first(size));
    if (read.failure) throw *read.failure;
    std::copy_n(asItStands.data(), size, transformed.data());
    keyBytes.xorInto(offset, transformed.bytes().first(size));
    for (std::size_t page = 0; page < size; page += statePageSize) {
      const std::size_t count = std::min(statePageSize, size - page);
      judge.judgePage(
          offset + static_cast<std::int64_t>(page),
          {asItStands.bytes().subspan(page, count), transformed.bytes().subspan(page, count)});
    }
    offset += static_cast<std::int64_t>(size);
  }
  std::vector<StateRange> states = judge.take();
  refineChanges(file, keyBytes, states);
  findChangesAtTheEnds(file, keyBytes, states);
  return states;
}

TransformState stateOfForms(std::span<const std::uint8_t> asItStands,
                            std::span<const std::uint8_t> transformed) {
  return stateOf({asItStands, transformed});
}

std::size_t unreadableStartSize(std::span<const std::uint8_t> start) {
  std::size_t size = 0;
  while (size < start.size() &&
         !readsAsText(start.subspan(size, std::min(statePageSize, start.size() - size)))) {
    size = std::min(start.size(), size + statePageSize);
  }
  return size;
}

std::vector<ByteRange> encodedRanges(std::span<const StateRange> states) {
  std::vector<ByteRange> ranges;
  for (const StateRange& range : states) {
    if (range.state == TransformState::Encoded) ranges.push_back(range.bytes);
  }
  return ranges;
}

}  // namespace varko
