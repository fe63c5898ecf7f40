#include "cipher/StartReading.h"

#include <cstdint>
#include <vector>

#include "base/Wipe.h"
#include "cipher/KeyBytes.h"
#include "cipher/PasswordTransform.h"
#include "cipher/TextReading.h"

namespace varko {

StartReading readingOf(FileStart start) {
  return {readsAsText(start.bytes), formatOf(start)};
}

StartReading readingOf(FileStart start, int keyNumber) {
  std::vector<std::uint8_t> decoded(start.bytes.begin(), start.bytes.end());
  const KeyBytes keyBytes(seededBy(static_cast<KeyNumber>(keyNumber)),
                          static_cast<std::int64_t>(decoded.size()));
  keyBytes.xorInto(0, decoded);
  const StartReading reading{readsAsText(decoded), formatOf(start, keyNumber)};
  wipeBytes(decoded.data(), decoded.size());
  return reading;
}

Guard guardOf(Direction direction, FileStart start, int keyNumber) {
  if (start.bytes.empty()) return {};
  const StartReading underKey = readingOf(start, keyNumber);
  if (direction == Direction::Encrypt) {
    if (underKey.readsAsSomething()) return {GuardVerdict::AlreadyEncrypted, underKey};
    return {};
  }
  if (const StartReading asItStands = readingOf(start); asItStands.readsAsSomething()) {
    return {GuardVerdict::AlreadyReads, asItStands};
  }
  if (!underKey.readsAsSomething()) return {GuardVerdict::KeyGivesNoText, underKey};
  return {};
}

}  // namespace varko
