/*
 * Carries a file across through one reused buffer of at most 1 MiB, going by the length taken at
 * the start.
 */
#include "files/FileCopy.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "base/AlignedBuffer.h"
#include "files/BinaryFile.h"

namespace varko {
namespace {

constexpr std::int64_t copyBlockSize = std::int64_t{1} << 20;

}  // namespace

void copyFile(BinaryFile& from, BinaryFile& to) {
  const std::int64_t length = from.length();
  const AlignedBuffer block(static_cast<std::size_t>(std::min(length, copyBlockSize)));
  for (std::int64_t offset = 0; offset < length; offset += copyBlockSize) {
    const auto bytes =
        block.bytes().first(static_cast<std::size_t>(std::min(length - offset, copyBlockSize)));
    const BlockRead read = from.readBlock(offset + 1, bytes);
    // Bytes delivered before a failed read are written before its error is raised; if this write
    // fails too, its error is raised instead.
    to.writeBlock(offset + 1, bytes.first(read.count));
    if (read.failure) throw *read.failure;
  }
}

}  // namespace varko
