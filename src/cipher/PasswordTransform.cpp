#include "cipher/PasswordTransform.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <span>
#include <string>

#include "base/AlignedBuffer.h"
#include "cipher/KeyBytes.h"
#include "cipher/Keystream.h"
#include "cipher/TransformFailure.h"
#include "files/BinaryFile.h"
#include "seams/StopRequests.h"

namespace varko {

namespace {

constexpr std::size_t blockSize = transformBlockSize;
static_assert(blockSize % KeyBytes::shiftPeriod == 0);

constexpr std::uint32_t signBit = 0x80000000u;

// A sign-bit change, so that the key number 0 becomes -0 and still reseeds the generator.
float negated(KeyNumber key) {
  return std::bit_cast<float>(std::bit_cast<std::uint32_t>(key) | signBit);
}

// The key bytes as a change the host makes where the file's bytes lie.
class KeyByteChange final : public InPlaceChange {
 public:
  explicit KeyByteChange(const KeyBytes& keyBytes) : keyBytes_(keyBytes) {}
  void apply(std::int64_t offset, std::span<std::uint8_t> bytes) const override {
    keyBytes_.xorInto(offset, bytes);
  }

 private:
  const KeyBytes& keyBytes_;
};

}  // namespace

KeyNumber keyNumberOf(std::string_view password) {
  KeyNumber sum = 0.0f;
  for (const char c : password) sum += static_cast<float>(static_cast<unsigned char>(c));
  return sum;
}

Keystream seededBy(KeyNumber key) {
  Keystream generator;
  generator.draw(negated(key));
  return generator;
}

void transformFile(BinaryFile& file, KeyNumber key, StopRequests& stops, std::int64_t from) {
  const KeyBytes keyBytes(seededBy(key), file.length());
  transformFile(file, keyBytes, stops, from);
}

namespace {

void transformWithin(BinaryFile& file, const KeyBytes& keyBytes, StopRequests& stops,
                     std::int64_t length, std::span<const ByteRange> ranges, Closing closing) {
  const KeyByteChange change(keyBytes);
  const AlignedBuffer block(static_cast<std::size_t>(std::min<std::int64_t>(length, blockSize)));
  // The host changes the blocks where they lie (one copy fewer) until it declines; from then on
  // they are read and written.
  bool inPlace = true;
  const std::string name = file.hostPath();
  stops.hold(name, length);
  try {
    // Each block is written back before the next is read, and a failing read still writes the
    // bytes before the failing position: an error leaves every earlier byte new and every later
    // byte old, as a byte-wise transform would. Between two blocks the file is exactly
    // transformed up to a position, so that is where a request to stop is looked at.
    bool stopped = false;
    for (const ByteRange& range : ranges) {
      const std::int64_t end = std::min(range.end, length);
      for (std::int64_t offset = range.begin; !stopped && offset < end;) {
        stopped = stops.stopHere(offset);
        if (stopped) break;
        const auto size = static_cast<std::size_t>(std::min<std::int64_t>(end - offset, blockSize));
        // A failure says how far the file got: every byte before it new, every byte from it old.
        const auto failedAt = [&](const RunError& error, std::size_t count) {
          return TransformFailure(error, name, offset + static_cast<std::int64_t>(count), length);
        };
        if (inPlace) {
          const std::optional<BlockRead> changed = file.changeBlock(offset + 1, size, change);
          if (changed && changed->failure) throw failedAt(*changed->failure, changed->count);
          inPlace = changed.has_value();
        }
        if (!inPlace) {
          const auto bytes = block.bytes().first(size);
          const BlockRead read = file.readBlock(offset + 1, bytes);
          const auto done = bytes.first(read.count);
          keyBytes.xorInto(offset, done);
          const BlockWrite written = file.writeBlockUntilFailure(offset + 1, done);
          if (written.failure) throw failedAt(*written.failure, written.count);
          if (read.failure) throw failedAt(*read.failure, read.count);
        }
        offset += static_cast<std::int64_t>(size);
      }
    }
    if (!stopped) stops.stopHere(length);
    if (closing == Closing::Synced) {
      file.close();
    } else {
      file.closeSyncingLater();
    }
  } catch (const TransformFailure& failure) {
    stops.failedAt(failure.reached());
    stops.abandon();
    throw;
  } catch (...) {
    stops.abandon();
    throw;
  }
  stops.release();
}

}  // namespace

void transformFile(BinaryFile& file, const KeyBytes& keyBytes, StopRequests& stops,
                   std::int64_t from, Closing closing) {
  const std::int64_t length = file.length();
  const ByteRange rest{from, length};
  transformWithin(file, keyBytes, stops, length, {&rest, 1}, closing);
}

void transformRanges(BinaryFile& file, KeyNumber key, StopRequests& stops,
                     std::span<const ByteRange> ranges) {
  const std::int64_t length = file.length();
  const KeyBytes keyBytes(seededBy(key), length);
  transformWithin(file, keyBytes, stops, length, ranges, Closing::Synced);
}

}  // namespace varko
