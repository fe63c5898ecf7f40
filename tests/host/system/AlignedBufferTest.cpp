#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "base/AlignedBuffer.h"

namespace varko {
namespace {

// The block buffers begin on a boundary of the machine's own page size, whatever the buffer's
// size: from a single byte to more than the allocator serves from its heap.
TEST(AlignedBuffer, BeginsOnAPageBoundaryOfThisMachine) {
  const long page = sysconf(_SC_PAGESIZE);
  ASSERT_GT(page, 0);
  for (const std::size_t size : {std::size_t{1}, std::size_t{100}, std::size_t{64} << 10,
                                 (std::size_t{1} << 20) + 3, std::size_t{16} << 20}) {
    const AlignedBuffer first(size);
    const AlignedBuffer second(size);
    for (const AlignedBuffer* buffer : {&first, &second}) {
      EXPECT_EQ(
          reinterpret_cast<std::uintptr_t>(buffer->data()) % static_cast<std::uintptr_t>(page), 0u)
          << "a buffer of " << size << " bytes";
    }
  }
}

}  // namespace
}  // namespace varko
