#pragma once

#include <cstdint>

#include "cipher/PasswordTransform.h"

namespace varko {

class BinaryFile;
class KeyBytes;
class StopRequests;

// Writes the bytes of `source` into the new, empty file `target` in one pass, block by block,
// the bytes from position `from` (counted from 0) on xor their key bytes and those before it as
// they are; then closes `target` and `source`. A request to stop is held until `target` is
// whole; a second one stops at a block boundary and leaves `target` open, unfinished, for the
// close of every file to take away. Either way `stops` then ends the run. A failing read or
// write raises its RunError: `target` is then open and unfinished as well.
// The key bytes, from seededBy(key), must reach to the source's length.
void transformFileInto(BinaryFile& source, BinaryFile& target, const KeyBytes& keyBytes,
                       StopRequests& stops, std::int64_t from = 0);

}  // namespace varko
