#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "cipher/FormatSignatures.h"

namespace varko {

// What the start of a file reads as: text, a known format, or neither.
struct StartReading {
  bool text = false;
  std::optional<std::string_view> format;

  bool readsAsSomething() const { return text || format.has_value(); }
};

// The bytes of a file's start that the readings look at.
inline constexpr std::size_t readStartSize = std::size_t{64} << 10;

StartReading readingOf(FileStart start);
// The reading of the start once transformed under the key number.
StartReading readingOf(FileStart start, int keyNumber);

// What a transform that is asked for one direction does with a file.
enum class Direction { Decrypt, Encrypt };
enum class GuardVerdict {
  Transform,
  AlreadyReads,      // decrypting: the file reads as text or a known format as it stands
  KeyGivesNoText,    // decrypting: the key does not turn it into text or a known format
  AlreadyEncrypted,  // encrypting: the key would turn it into text or a known format
};

struct Guard {
  GuardVerdict verdict = GuardVerdict::Transform;
  // What the file reads as, as it stands or under the key, where that decided.
  StartReading reading;
};

// The guard of a file whose start is `start` (an empty file is transformed: nothing changes).
Guard guardOf(Direction direction, FileStart start, int keyNumber);

}  // namespace varko
