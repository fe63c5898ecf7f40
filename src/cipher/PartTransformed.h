#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "cipher/KeyFinder.h"
#include "cipher/TransformStates.h"

namespace varko {

class BinaryFile;

// A file that an interrupted run left with parts in both states under one key: a run killed
// leaves a transformed prefix, a crash any mix of pages.
struct PartTransformed {
  int keyNumber = 0;
  // Every byte of the file, in order: Decoded and Encoded ranges, none Unknown.
  std::vector<StateRange> states;
};

// The pages beyond the start that are judged, spread evenly over the rest of the file, besides
// its last page.
inline constexpr std::size_t sampledPages = 16;

// The file whose pages are judged, opened at the first need (a file wholly in its start, in one
// state, never is); nothing when it cannot be opened (another run holds it), and the file is
// then judged by its start alone.
using FileOpening = std::function<BinaryFile*()>;

// Whether the file, whose first bytes `start` (all of it when `startIsWhole`) findKeyOf judged
// as `finding`, is part transformed. Judges the pages of the start and a few pages beyond it;
// only where they show both states, or a page that the start's verdict does not explain, is the
// file judged throughout (statesOf), and only a file that reads as text throughout, in one state
// or the other, is part transformed. A file of a known format never is. A failing read raises
// its error.
std::optional<PartTransformed> partTransformedOf(const FileOpening& open,
                                                 std::span<const std::uint8_t> start,
                                                 bool startIsWhole, const FileFinding& finding);

}  // namespace varko
