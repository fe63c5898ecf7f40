#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cipher/PartTransformed.h"
#include "cipher/TextFixtures.h"
#include "files/BinaryFile.h"
#include "files/FileTable.h"
#include "support/fakes/FaultyFiles.h"
#include "support/fakes/ReferenceKeystream.h"

namespace varko {
namespace {

using State = TransformState;
using test::bytesOf;

constexpr std::int64_t page = statePageSize;
constexpr auto start = static_cast<std::int64_t>(searchedLength);
constexpr int key = 646;
constexpr const char* name = "BIG.TXT";

// Letters of the time, long enough to reach far past the start the search reads.
std::string letters(std::int64_t size) {
  std::string text;
  for (const test::TextKind& kind : test::textKinds()) {
    if (std::string_view(kind.name).starts_with("English") ||
        std::string_view(kind.name) == "German") {
      text += kind.text;
    }
  }
  return test::resized(text, static_cast<std::size_t>(size));
}

// What --find-key makes of the file: its start searched, then its pages.
std::optional<PartTransformed> partOf(const std::string& contents) {
  test::FaultyFiles host;
  FileTable table{host};
  host.addFile(name, contents);
  BinaryFile file = BinaryFile::open(table, name);
  const std::span<const std::uint8_t> bytes =
      bytesOf(contents).first(std::min(contents.size(), searchedLength));
  return partTransformedOf([&file] { return &file; }, bytes, contents.size() < searchedLength,
                           findKeyOf(bytes));
}

// A run killed leaves a transformed prefix, a crash any mix of pages: the key and every range
// are found, wherever the change lies, in the start the search reads or beyond it.
TEST(PartTransformed, TheKeyAndTheRangesInEachStateAreFound) {
  struct Case {
    const char* what;
    std::int64_t length;
    std::vector<ByteRange> encrypted;
    std::vector<StateRange> states;
  };
  const std::int64_t length = 16 * start + 300;
  const std::int64_t far = 5 * start;
  const std::int64_t lastPages = 16 * start - page;
  const Case cases[] = {
      {"a decryption killed far past the start",
       length,
       {{far, length}},
       {{{0, far}, State::Decoded}, {{far, length}, State::Encoded}}},
      {"a decryption killed within the start",
       length,
       {{5 * page, length}},
       {{{0, 5 * page}, State::Decoded}, {{5 * page, length}, State::Encoded}}},
      {"an encryption killed far past the start",
       length,
       {{0, far}},
       {{{0, far}, State::Encoded}, {{far, length}, State::Decoded}}},
      {"an encryption killed within the start",
       length,
       {{0, 3 * page}},
       {{{0, 3 * page}, State::Encoded}, {{3 * page, length}, State::Decoded}}},
      {"an encryption killed in the last pages",
       length,
       {{0, lastPages}},
       {{{0, lastPages}, State::Encoded}, {{lastPages, length}, State::Decoded}}},
      {"pages mixed by a crash",
       length,
       {{0, 2 * page}, {5 * page, far}, {far + 3 * page, far + 4 * page}},
       {{{0, 2 * page}, State::Encoded},
        {{2 * page, 5 * page}, State::Decoded},
        {{5 * page, far}, State::Encoded},
        {{far, far + 3 * page}, State::Decoded},
        {{far + 3 * page, far + 4 * page}, State::Encoded},
        {{far + 4 * page, length}, State::Decoded}}},
      {"a file shorter than the start",
       10 * page,
       {{4 * page, 10 * page}},
       {{{0, 4 * page}, State::Decoded}, {{4 * page, 10 * page}, State::Encoded}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<PartTransformed> part =
        partOf(test::encryptedIn(letters(c.length), c.encrypted, key));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->keyNumber, key);
    EXPECT_EQ(part->states, c.states);
  }
}

// A file in one state throughout, or of bytes that read as text neither way, is not part
// transformed: text of every shape as it stands or encrypted, random and binary data, a known
// format, and text with a page of binary data (which a repair leaves as it is too).
TEST(PartTransformed, AFileInOneStateOrNotTextIsNot) {
  for (const test::TextKind& kind : test::textKinds()) {
    SCOPED_TRACE(kind.name);
    for (const std::size_t size : {std::size_t{3000}, std::size_t{100} << 10}) {
      const std::string plain = test::resized(kind.text, size);
      EXPECT_FALSE(partOf(plain));
      EXPECT_FALSE(partOf(test::encrypted(plain, key)));
    }
  }
  const std::string text = letters(3 * start);
  const std::string png =
      std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) + test::noise(3 * start, 9);
  const std::string cases[] = {
      test::noise(3 * start, 7),
      test::encrypted(test::noise(3 * start, 8), key),
      test::binary(3 * start),
      png,
      test::encryptedIn(png, {{0, start}}, key),
      text.substr(0, 2 * start) + test::noise(page, 3) + test::encryptedIn(text, {{0, start}}, key),
      "",
  };
  for (const std::string& contents : cases) EXPECT_FALSE(partOf(contents));
}

TEST(PartTransformed, AFailingReadRaisesItsError) {
  test::FaultyFiles host;
  FileTable table{host};
  const std::string contents = test::encryptedIn(letters(4 * start), {{2 * start, 4 * start}}, key);
  host.addFile(name, contents);
  host.failReadAt(name, 3 * start, FileCause::HardwareFailure);
  BinaryFile file = BinaryFile::open(table, name);
  const std::span<const std::uint8_t> bytes = bytesOf(contents).first(searchedLength);
  EXPECT_THROW(partTransformedOf([&file] { return &file; }, bytes, false, findKeyOf(bytes)),
               RunError);
}

}  // namespace
}  // namespace varko
