#include "files/FileCopy.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

#include "files/BinaryFile.h"

namespace varko {
namespace {

constexpr std::int64_t copyBlockSize = std::int64_t{1} << 20;

}  // namespace

void copyFile(BinaryFile& from, BinaryFile& to) {
  const std::int64_t length = from.length();
  const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(
      static_cast<std::size_t>(std::min(length, copyBlockSize)));
  for (std::int64_t offset = 0; offset < length; offset += copyBlockSize) {
    const std::span<std::uint8_t> bytes(
        block.get(), static_cast<std::size_t>(std::min(length - offset, copyBlockSize)));
    const BlockRead read = from.readBlock(offset + 1, bytes);
    to.writeBlock(offset + 1, bytes.first(read.count));
    if (read.failure) throw *read.failure;
  }
}

}  // namespace varko
