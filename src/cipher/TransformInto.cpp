#include "cipher/TransformInto.h"

#include <algorithm>
#include <span>

#include "base/AlignedBuffer.h"
#include "cipher/KeyBytes.h"
#include "files/BinaryFile.h"
#include "seams/StopRequests.h"

namespace varko {

void transformFileInto(BinaryFile& source, BinaryFile& target, const KeyBytes& keyBytes,
                       StopRequests& stops, std::int64_t from) {
  const std::int64_t length = source.length();
  const AlignedBuffer block(
      static_cast<std::size_t>(std::min<std::int64_t>(length, transformBlockSize)));
  stops.hold(source.hostPath(), length);
  try {
    // Nothing of the target counts until it is whole, so a failure needs no byte-wise outcome:
    // the first one ends the pass. The bytes before `from` are only copied, and the progress is
    // that of the bytes from there on.
    std::int64_t offset = 0;
    while (!stops.stopHere(std::max(offset, from)) && offset < length) {
      const auto size =
          static_cast<std::size_t>(std::min<std::int64_t>(length - offset, transformBlockSize));
      const auto bytes = block.bytes().first(size);
      const BlockRead read = source.readBlock(offset + 1, bytes);
      if (read.failure) throw *read.failure;
      if (offset + static_cast<std::int64_t>(size) > from) {
        const std::int64_t first = std::max(offset, from);
        keyBytes.xorInto(first, bytes.subspan(static_cast<std::size_t>(first - offset)));
      }
      target.writeBlock(offset + 1, bytes);
      offset += static_cast<std::int64_t>(size);
    }
    if (offset >= length) target.close();
    source.close();
  } catch (...) {
    stops.abandon();
    throw;
  }
  stops.release();
}

}  // namespace varko
