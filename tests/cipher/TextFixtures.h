#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cipher/PasswordTransform.h"

namespace varko::test {

// Small texts of the time in the shapes and code pages the key search must know, made here.
struct TextKind {
  const char* name;
  std::string text;
};

const std::vector<TextKind>& textKinds();

// A program's bytes: runs of zeros, small numbers and machine code-like values.
std::string binary(std::size_t size);
// Bytes as random as compressed data, from a fixed seed.
std::string noise(std::size_t size, std::uint32_t seed);

// `text` repeated or cut to `size` bytes.
std::string resized(const std::string& text, std::size_t size);

// A password whose codes sum to the key number: it encrypts with that key.
std::string passwordOfKey(int keyNumber);
// What the program makes of `plain` under the key number, from the independent reference.
std::string encrypted(const std::string& plain, int keyNumber);
// `plain` with only the byte ranges encrypted under the key number, as a run left
// part transformed does, from the independent reference.
std::string encryptedIn(std::string plain, const std::vector<ByteRange>& ranges, int keyNumber);

inline std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace varko::test
