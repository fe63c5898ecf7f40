#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "cipher/Keystream.h"

namespace varko {

class BinaryFile;
class KeyBytes;
class StopRequests;

// The sum of the password's character codes, accumulated in single precision (exact: at most
// 255 * 255).
using KeyNumber = float;

KeyNumber keyNumberOf(std::string_view password);

// The transform reads and writes the file in blocks of this many bytes: small enough that the
// block and the key bytes stay in a core's own cache between the read, the xor and the write.
inline constexpr std::size_t transformBlockSize = std::size_t{256} << 10;

// How the transform closes the file: synced on its own, or with its sync left to
// syncFileGroup, for many files synced at once.
enum class Closing { Synced, SyncedLater };

// Replaces every byte of the file from position `from` (counted from 0) on by itself xor the key
// byte of that position, then closes the file; the bytes before `from` stay as they are. A
// request to stop is held until the file is whole; a second one stops the transform at a block
// boundary (the file is closed there). Either way `stops` then ends the run. A failing read or
// write part way through raises a TransformFailure, which says how far the file got.
void transformFile(BinaryFile& file, KeyNumber key, StopRequests& stops, std::int64_t from = 0);
// The same with the key bytes made beforehand, once for the many files of a batch, from
// seededBy(key): they must reach to the file's length (KeyBytes::runLength of them reach to any).
void transformFile(BinaryFile& file, const KeyBytes& keyBytes, StopRequests& stops,
                   std::int64_t from = 0, Closing closing = Closing::Synced);

// The generator as the key number seeds it: its next key byte is that of the file's first byte.
Keystream seededBy(KeyNumber key);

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
