#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "cipher/PasswordTransform.h"

namespace varko {

class BinaryFile;

// Where a file's bytes stand in a transform under a key, as the text judge reads them: as
// text (decoded), as text once transformed (still encoded), or neither (binary data, or too
// few bytes to tell).
enum class TransformState { Decoded, Encoded, Unknown };

struct StateRange {
  ByteRange bytes;
  TransformState state = TransformState::Unknown;
  // The range begins inside a page, where the judge saw the text change: a byte or two beside
  // that place may belong to the other side.
  bool placedByJudge = false;
  friend bool operator==(const StateRange&, const StateRange&) = default;
};

// The unit of the judgement. A run writes the file in order, and the system writes a block in
// whole pages: a run killed leaves a transformed prefix that ends at a page boundary, a crash or
// a power loss any mix of pages. A page that holds both states (a run begun from a position
// inside a page) is split where the judge sees the text change.
inline constexpr std::size_t statePageSize = 4096;

// The states of every byte of the file under `key`, in order, neighbours of one state merged.
// Reads the whole file, block by block; leaves it open. A failing read raises its error.
std::vector<StateRange> statesOf(BinaryFile& file, KeyNumber key);

// The state of some bytes (a page) from their two forms, as they stand and transformed under the
// key: the one that alone reads as text, or reads clearly better; Unknown when neither does.
TransformState stateOfForms(std::span<const std::uint8_t> asItStands,
                            std::span<const std::uint8_t> transformed);

// How many of the first bytes of `start` (a file's start), in whole pages and the part of a page
// at its end, do not read as text as they stand: the part in which a key search can find the key
// of a file whose first part is still encrypted.
std::size_t unreadableStartSize(std::span<const std::uint8_t> start);

// The ranges that a repair transforms so that the whole file ends decoded: the encoded ones.
// Only meaningful when no range is Unknown.
std::vector<ByteRange> encodedRanges(std::span<const StateRange> states);

}  // namespace varko
