#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "cipher/Keystream.h"

namespace varko {

class BinaryFile;
class StopRequests;

// The sum of the password's character codes, accumulated in single precision (exact: at most
// 255 * 255).
using KeyNumber = float;

KeyNumber keyNumberOf(std::string_view password);

// The generator as the transform under `key` leaves it after its reseeding draw: its next step
// gives the key byte of the file's first byte.
Keystream keystreamOf(KeyNumber key);

// The transform reads and writes the file in blocks of this many bytes: small enough that the
// block and the key bytes stay in a core's own cache between the read, the xor and the write.
inline constexpr std::size_t transformBlockSize = std::size_t{256} << 10;

// Replaces every byte of the file from position `from` (counted from 0) on by itself xor the key
// byte of that position, then closes the file; the bytes before `from` stay as they are. A
// request to stop is held until the file is whole; a second one stops the transform at a block
// boundary (the file is closed there). Either way `stops` then ends the run.
void transformFile(BinaryFile& file, KeyNumber key, StopRequests& stops, std::int64_t from = 0);

// Bytes begin .. end - 1 of a file (counted from 0).
struct ByteRange {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// Transforms only the bytes of the ranges (in increasing order, none overlapping; a range past
// the end of the file ends there), each as transformFile would, under the same rules of errors
// and of requests to stop, then closes the file. A request to stop is looked at where a block
// begins: every byte before that position holds what the whole run gives it.
void transformRanges(BinaryFile& file, KeyNumber key, StopRequests& stops,
                     std::span<const ByteRange> ranges);

}  // namespace varko
