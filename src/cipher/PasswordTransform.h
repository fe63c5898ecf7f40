#pragma once

#include <cstddef>
#include <cstdint>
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
// boundary (the file is closed there). Either way `stops` then ends the run. A failing read or
// write part way through raises a TransformFailure, which says how far the file got.
void transformFile(BinaryFile& file, KeyNumber key, StopRequests& stops, std::int64_t from = 0);

}  // namespace varko
