#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cipher/TextFixtures.h"
#include "cipher/TextJudge.h"
#include "support/fakes/ReferenceKeystream.h"

namespace varko {
namespace {

using test::bytesOf;

std::vector<std::uint8_t> keyBytesOf(int keyNumber, std::size_t size) {
  const test::ReferenceKeystream stream(test::passwordOfKey(keyNumber), size);
  std::vector<std::uint8_t> key(size);
  for (std::size_t i = 0; i < size; ++i) key[i] = stream.at(i);
  return key;
}

TEST(TextJudge, ReadsEveryShapeAsText) {
  for (const test::TextKind& kind : test::textKinds()) {
    SCOPED_TRACE(kind.name);
    const TextJudgement judgement = judgeText(bytesOf(kind.text));
    EXPECT_TRUE(judgement.readsAsText);
    EXPECT_GT(judgement.score, 0.0);
  }
}

// The judge reads an encrypted file through its key exactly as the plain file: the context of
// a byte (the CR before an LF, a repeat, an overstrike) is the decoded byte before it, never the
// encrypted one. A CR LF file of digits under key 646 is the case that shows it most.
TEST(TextJudge, JudgesDecodedBytesAsThePlainOnes) {
  for (const test::TextKind& kind : test::textKinds()) {
    SCOPED_TRACE(kind.name);
    const std::string secret = test::encrypted(kind.text, 646);
    const std::vector<std::uint8_t> key = keyBytesOf(646, secret.size());
    const TextJudgement plain = judgeText(bytesOf(kind.text));
    const TextJudgement decoded = judgeText(bytesOf(secret), key);
    EXPECT_EQ(decoded.score, plain.score);
    EXPECT_EQ(decoded.textBytes, plain.textBytes);
    EXPECT_EQ(decoded.readsAsText, plain.readsAsText);
  }
}

TEST(TextJudge, PassesOverHeadersAndPadding) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t textBytes;  // the text's own bytes, at least
  };
  const std::string text = test::resized(test::textKinds()[0].text, 640);
  const Case cases[] = {
      {"behind a header of 460 bytes", test::binary(460) + text, 640},
      {"padded with NUL", text + std::string(384, '\0'), 640},
      {"padded with ^Z", text + std::string(384, '\x1A'), 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextJudgement judgement = judgeText(bytesOf(c.bytes));
    EXPECT_TRUE(judgement.readsAsText);
    EXPECT_GE(judgement.textBytes, c.textBytes - textWindowSize);
    EXPECT_LE(judgement.textBytes, c.textBytes + textWindowSize);
  }
}

TEST(TextJudge, OtherBytesDoNotRead) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"random, 16 bytes", test::noise(16, 1)},
      {"random, 64 bytes", test::noise(64, 2)},
      {"random, 64 KiB", test::noise(64 << 10, 3)},
      {"compressed", "\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03" + test::noise(4096, 4)},
      {"a program", test::binary(4096)},
      {"zeros", std::string(4096, '\0')},
      {"an encrypted text", test::encrypted(test::resized(test::textKinds()[0].text, 4096), 646)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextJudgement judgement = judgeText(bytesOf(c.bytes));
    EXPECT_FALSE(judgement.readsAsText);
    EXPECT_EQ(judgement.score, 0.0);
    EXPECT_EQ(judgement.textBytes, 0u);
  }
}

}  // namespace
}  // namespace varko
