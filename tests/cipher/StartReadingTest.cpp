#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cipher/StartReading.h"
#include "cipher/TextFixtures.h"
#include "support/fakes/ReferenceKeystream.h"

namespace varko {
namespace {

using namespace std::string_literals;
using test::referenceTransform;

// The key number of "secret".
constexpr int secretKey = 646;

FileStart startOf(const std::string& bytes) {
  return {{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
          static_cast<std::int64_t>(bytes.size())};
}

TEST(StartReading, EachDirectionLeavesAloneTheFilesAlreadyInItsState) {
  const std::string text =
      "The meeting at the old mill is moved to Thursday at noon.\r\nBring the map.\r\n";
  const std::string png = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"s + test::noise(200, 5);
  struct Case {
    std::string what;
    std::string bytes;
    GuardVerdict decrypting;
    GuardVerdict encrypting;
  };
  const Case cases[] = {
      {"plain text", text, GuardVerdict::AlreadyReads, GuardVerdict::Transform},
      {"text under the key", referenceTransform(text, "secret"), GuardVerdict::Transform,
       GuardVerdict::AlreadyEncrypted},
      {"text under another key", referenceTransform(text, "other"), GuardVerdict::KeyGivesNoText,
       GuardVerdict::Transform},
      {"a PNG image", png, GuardVerdict::AlreadyReads, GuardVerdict::Transform},
      {"a PNG image under the key", referenceTransform(png, "secret"), GuardVerdict::Transform,
       GuardVerdict::AlreadyEncrypted},
      {"binary data", test::noise(300, 5), GuardVerdict::KeyGivesNoText, GuardVerdict::Transform},
      {"empty", "", GuardVerdict::Transform, GuardVerdict::Transform},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(guardOf(Direction::Decrypt, startOf(c.bytes), secretKey).verdict, c.decrypting)
        << c.what;
    EXPECT_EQ(guardOf(Direction::Encrypt, startOf(c.bytes), secretKey).verdict, c.encrypting)
        << c.what;
  }
}

// The guard says what the file read as where that decided: as it stands, or under the key.
TEST(StartReading, TheGuardNamesTheFormatItFound) {
  const std::string gif = "GIF89a\x40\x01"s + test::noise(100, 5);
  const Guard plain = guardOf(Direction::Decrypt, startOf(gif), secretKey);
  EXPECT_EQ(plain.reading.format, "GIF image");
  EXPECT_FALSE(plain.reading.text);
  const Guard encrypted =
      guardOf(Direction::Encrypt, startOf(referenceTransform(gif, "secret")), secretKey);
  EXPECT_EQ(encrypted.reading.format, "GIF image");
  EXPECT_TRUE(
      guardOf(Direction::Decrypt, startOf("Plain words of a letter.\r\n"), secretKey).reading.text);
}

}  // namespace
}  // namespace varko
