#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "cipher/KeyFinder.h"
#include "cipher/PasswordTransform.h"
#include "cipher/TextFixtures.h"

namespace varko {
namespace {

using test::bytesOf;

const std::string& textOf(const char* kind) {
  for (const test::TextKind& k : test::textKinds()) {
    if (std::string(k.name) == kind) return k.text;
  }
  throw std::logic_error(kind);
}

void expectNamed(const FileFinding& finding, int keyNumber, const std::string& plain) {
  ASSERT_EQ(finding.verdict, FileVerdict::keyFound);
  ASSERT_FALSE(finding.candidates.empty());
  const KeyCandidate& best = finding.candidates.front();
  EXPECT_EQ(best.keyNumber, keyNumber);
  EXPECT_GT(best.score, 0.0);
  EXPECT_TRUE(std::ranges::is_sorted(finding.candidates, std::greater{}, &KeyCandidate::bits));
  EXPECT_EQ(best.preview, plain.substr(0, previewLength));
  if (best.password) {
    EXPECT_EQ(keyNumberOf(*best.password), static_cast<float>(keyNumber));
  }
}

TEST(KeyFinder, TellsTheKeyOfAFile) {
  struct Case {
    const char* name;
    std::string plain;
    int key;
  };
  const std::string& english = textOf("English");
  const std::string& german = textOf("German");
  const Case cases[] = {
      {"English", english, 27474},
      {"German", german, 4711},
      {"English with LF", textOf("English with LF"), 1234},
      {"40 bytes", english.substr(0, 40), 777},
      {"a mebibyte", test::resized(english + german, 1 << 20), 31000},
      // Key 0 is a key like any other: the empty password still reseeds the generator.
      {"key 0", english, 0},
      {"the largest key", german, 65025},
      // Key 10000's bytes are key 20000's with the top bit flipped: each reads the other's text
      // with every top bit flipped, which no shape of text takes for text.
      {"a key with a twin", english, 10000},
      {"the twin", english, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string secret = test::encrypted(c.plain, c.key);
    const FileFinding finding = findKeyOf(bytesOf(secret));
    expectNamed(finding, c.key, c.plain);
    EXPECT_EQ(finding.candidates.size(), reportedCandidates);
  }
}

// Every kind of text at every size, each under a key of its own: named from the size given on,
// and never a wrong key at any size.
TEST(KeyFinder, TellsTheKeyOfEveryShapeFromASize) {
  struct Case {
    const char* kind;
    std::size_t namedFrom;
  };
  const Case cases[] = {
      {"English", 16},
      {"English with LF", 16},
      {"German", 16},
      {"French", 16},
      {"Spanish", 16},
      {"Italian", 16},
      {"Russian in 866", 32},
      {"Greek in 737", 32},
      {"batch file", 16},
      {"CONFIG.SYS", 16},
      {"BASIC listing", 16},
      {"C source", 32},
      {"configuration file", 32},
      {"digits", 32},
      {"table of numbers", 32},
      {"manual page", 32},
      {"banner", 128},
      {"base64", 32},
      {"uuencode", 32},
      {"padded with NUL", 16},
      {"padded with ^Z", 16},
  };
  constexpr std::size_t sizes[] = {16, 32, 64, 128, 512, 4096};
  int key = 1;
  for (const Case& c : cases) {
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(std::string(c.kind) + ", " + std::to_string(size) + " bytes");
      key = (key * 7919 + 13) % 65026;
      const std::string plain = test::resized(textOf(c.kind), size);
      const FileFinding finding = findKeyOf(bytesOf(test::encrypted(plain, key)));
      if (size >= c.namedFrom) {
        expectNamed(finding, key, plain);
      } else if (finding.verdict == FileVerdict::keyFound) {
        EXPECT_EQ(finding.candidates.front().keyNumber, key);
      }
    }
  }
}

TEST(KeyFinder, FindsTheTextBehindAHeader) {
  struct Case {
    const char* name;
    std::string plain;
  };
  const std::string& english = textOf("English");
  const Case cases[] = {
      {"a header of 460 bytes", test::binary(460) + english},
      {"a short text behind it", test::binary(470) + english.substr(0, 48)},
      // The run of 0x22 reads as Cyrillic with its top bit flipped: the near key that turns it
      // so must not win over the right one.
      {"a run of one byte before the text", test::binary(40) + std::string(400, '"') + english},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectNamed(findKeyOf(bytesOf(test::encrypted(c.plain, 12345))), 12345, c.plain);
  }
}

TEST(KeyFinder, TellsATextThatIsNotEncrypted) {
  for (const test::TextKind& kind : test::textKinds()) {
    SCOPED_TRACE(kind.name);
    const FileFinding finding = findKeyOf(bytesOf(kind.text));
    EXPECT_EQ(finding.verdict, FileVerdict::notEncrypted);
    EXPECT_TRUE(finding.candidates.empty());
  }
  EXPECT_EQ(findKeyOf({}).verdict, FileVerdict::notEncrypted);
}

// Random, compressed and binary bytes get no key, encrypted or not, and an encrypted one never
// a wrong key.
TEST(KeyFinder, NamesNoKeyForBytesThatAreNotText) {
  struct Case {
    const char* name;
    std::string plain;
  };
  const Case cases[] = {
      {"random, 16 bytes", test::noise(16, 5)},
      {"random, 32 bytes", test::noise(32, 6)},
      {"random, 4 KiB", test::noise(4096, 7)},
      {"compressed", "\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03" + test::noise(8192, 8)},
      {"a program", test::binary(4096)},
      {"zeros", std::string(4096, '\0')},
      // Hundreds of keys turn three bytes into letters, and several six.
      {"three bytes", "Hi!"},
      {"six bytes", textOf("English").substr(0, 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileFinding open = findKeyOf(bytesOf(c.plain));
    EXPECT_NE(open.verdict, FileVerdict::keyFound);
    const FileFinding secret = findKeyOf(bytesOf(test::encrypted(c.plain, 27474)));
    if (secret.verdict == FileVerdict::keyFound) {
      EXPECT_EQ(secret.candidates.front().keyNumber, 27474);
    }
  }
  // The right key gives back a program, which is no more text than any other key's bytes.
  EXPECT_EQ(findKeyOf(bytesOf(test::encrypted(test::binary(4096), 27474))).verdict,
            FileVerdict::noKeyFound);
  EXPECT_EQ(findKeyOf(bytesOf(test::encrypted("Hi!", 300))).verdict, FileVerdict::noKeyFound);
}

// A file of a known format has no text to judge, but its fixed bytes pin the key, and the
// finding names the format; one that is that format as it stands is not encrypted.
TEST(KeyFinder, AKnownFormatsFixedBytesPinItsKey) {
  const std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) + test::noise(3000, 9);
  const FileFinding plain = findKeyOf(bytesOf(png));
  EXPECT_EQ(plain.verdict, FileVerdict::notEncrypted);
  EXPECT_EQ(plain.format, "PNG image");
  const FileFinding secret = findKeyOf(bytesOf(test::encrypted(png, 27474)));
  ASSERT_EQ(secret.verdict, FileVerdict::keyFound);
  EXPECT_EQ(secret.format, "PNG image");
  ASSERT_EQ(secret.candidates.size(), 1u);
  EXPECT_EQ(secret.candidates.front().keyNumber, 27474);
}

}  // namespace
}  // namespace varko
