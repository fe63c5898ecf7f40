#pragma once

#include <cstddef>
#include <string_view>

namespace varko {

class BinaryFile;

// The sum of the password's character codes, accumulated in single precision (exact: at most
// 255 * 255).
using KeyNumber = float;

KeyNumber keyNumberOf(std::string_view password);

// The transform reads and writes the file in blocks of this many bytes: small enough that the
// block and the key bytes stay in a core's own cache between the read, the xor and the write.
inline constexpr std::size_t transformBlockSize = std::size_t{256} << 10;

// Replaces every byte of the file by itself xor the next key byte, then closes the file.
void transformFile(BinaryFile& file, KeyNumber key);

}  // namespace varko
