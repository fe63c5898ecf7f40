#include "cipher/StartReading.h"

#include <cstdint>
#include <vector>

#include "base/Wipe.h"
#include "cipher/KeyBytes.h"
#include "cipher/PasswordTransform.h"
#include "cipher/TextReading.h"

namespace varko {

StartReading readingOf(FileStart start) {
  return {textReadingOf(start.bytes).readsAsText, formatOf(start)};
}

StartReading readingOf(FileStart start, int keyNumber) {
  std::vector<std::uint8_t> decoded(start.bytes.begin(), start.bytes.end());
  const KeyBytes keyBytes(keystreamOf(static_cast<KeyNumber>(keyNumber)),
                          static_cast<std::int64_t>(decoded.size()));
  keyBytes.xorInto(0, decoded);
  const StartReading reading{textReadingOf(decoded).readsAsText, formatOf(start, keyNumber)};
  wipeBytes(decoded.data(), decoded.size());
  return reading;
}

GuardVerdict guardVerdict(Direction direction, FileStart start, int keyNumber) {
  if (start.bytes.empty()) return GuardVerdict::Transform;
  const bool keyGivesText = readingOf(start, keyNumber).readsAsSomething();
  if (direction == Direction::Encrypt) {
    return keyGivesText ? GuardVerdict::AlreadyEncrypted : GuardVerdict::Transform;
  }
  if (readingOf(start).readsAsSomething()) return GuardVerdict::AlreadyReads;
  return keyGivesText ? GuardVerdict::Transform : GuardVerdict::KeyGivesNoText;
}

}  // namespace varko
