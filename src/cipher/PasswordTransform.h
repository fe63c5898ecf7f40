#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace varko {

class BinaryFile;

// The sum of the password's character codes, accumulated in single precision (exact: at most
// 255 * 255).
using KeyNumber = float;

KeyNumber keyNumberOf(std::string_view password);

// The transform reads and writes the file in blocks of this many bytes.
inline constexpr std::size_t transformBlockSize = std::size_t{1} << 20;

// Replaces every byte of the file by itself xor the next key byte, then closes the file.
void transformFile(BinaryFile& file, KeyNumber key);

// Told after each block of the position (from 0) up to which the file is new; false stops the
// transform there.
using TransformProgress = std::function<bool(std::int64_t done)>;

// The same from position `from` (counted from 0) on: the byte there is xored with the key byte
// of that position, and the bytes before it stay as they are. Returns the position reached:
// the file's length, or where `progress` stopped the transform. The file is closed either way.
std::int64_t transformFile(BinaryFile& file, KeyNumber key, std::int64_t from,
                           const TransformProgress& progress);

}  // namespace varko
