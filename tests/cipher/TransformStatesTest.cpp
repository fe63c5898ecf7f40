/*
 * Checks how a file is divided into encoded, decoded and unknown stretches for a given key. Most
 * tests build plain text, encode chosen byte ranges of it with the key, and pass the result
 * through an in-memory file to statesOf; the ranges that come back must match the ones encoded.
 * Changes on page boundaries are expected exactly, while those inside a page may be off by two
 * bytes and must be flagged. The remaining tests cover what is built on this judgement: the ranges
 * to repair and the size of the unreadable start.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cipher/PasswordTransform.h"
#include "cipher/TextFixtures.h"
#include "cipher/TransformStates.h"
#include "files/BinaryFile.h"
#include "files/FileTable.h"
#include "support/fakes/FaultyFiles.h"
#include "support/fakes/ReferenceKeystream.h"

namespace varko {
namespace {

using State = TransformState;

constexpr std::int64_t page = statePageSize;
constexpr auto block = static_cast<std::int64_t>(transformBlockSize);
constexpr const char* name = "DATA.TXT";
constexpr const char* password = "secret";
// The fixtures are encoded with the number of the same password that judged() passes on; with
// another key the encoded stretches would not be recognised.
const int secretKey = static_cast<int>(keyNumberOf(password));

// Text that does not repeat within a page.
std::string prose(std::int64_t size) {
  static const char* const sentences[] = {
      "The meeting at the old mill is moved to Thursday at noon. ",
      "Bring the second key and the map of the north field; ",
      "we will walk from there to the river and back before dark. ",
      "Accounts for the month are in the blue folder on the shelf. ",
      "Please call the office if the train is late again.\r\n",
      "Yours, Tom\r\n\r\n",
  };
  std::string text;
  // The running number keeps the lines distinct although there are only six sentences. For n = 1
  // the indexes are 7 % 6 = 1 and 6 % 6 = 0, giving "1. Bring the second key" followed by "The
  // meeting at the old mill".
  for (std::uint32_t n = 1; static_cast<std::int64_t>(text.size()) < size; ++n) {
    text += std::to_string(n) + ". " + sentences[(n * 7) % 6] + sentences[(n * 5 + 1) % 6];
  }
  // The loop overshoots by up to a line, so the text is cut to the exact size, possibly in the
  // middle of a word.
  return text.substr(0, static_cast<std::size_t>(size));
}

// Each call has its own file system and table, so the cases cannot affect one another.
std::vector<StateRange> judged(const std::string& contents) {
  test::FaultyFiles host;
  FileTable table{host};
  host.addFile(name, contents);
  BinaryFile file = BinaryFile::open(table, name);
  return statesOf(file, keyNumberOf(password));
}

// Neighbouring pages in the same state must come back as one range, and the ranges must follow
// each other without gaps up to the end of the file.
TEST(TransformStates, EachRunOfPagesIsFoundInItsState) {
  struct Case {
    std::string what;
    std::string plain;
    std::vector<ByteRange> encoded;
    std::vector<StateRange> states;
  };
  // Three whole blocks and five pages more, so the file does not end on a full block.
  const std::int64_t length = 3 * block + 5 * page;
  const std::string text = prose(length);
  const std::int64_t killedAt = block + 9 * page;
  // 1000 bytes into a page: no page boundary marks this change, so its expected range carries the
  // extra true, meaning placed by the judge.
  const std::int64_t insidePage = 2 * block + 3 * page + 1000;
  // The last page holds only 10 bytes and must still be judged apart from the two before it.
  const std::int64_t tail = 2 * page + 10;
  // Each case lists the plain text, the ranges to encode in it and the states expected. The odd
  // bytes are 14 in front and 6 behind, hence 2 * page + 20, and must not spoil the judgement of
  // the text between them. Noise is Unknown whether encoded or not, since neither form reads as
  // text. An empty file has no ranges at all.
  const std::vector<Case> cases = {
      {"decoded throughout", text, {}, {{{0, length}, State::Decoded}}},
      {"encoded throughout", text, {{0, length}}, {{{0, length}, State::Encoded}}},
      {"an encryption killed after a page",
       text,
       {{0, killedAt}},
       {{{0, killedAt}, State::Encoded}, {{killedAt, length}, State::Decoded}}},
      {"a decryption killed after a page",
       text,
       {{killedAt, length}},
       {{{0, killedAt}, State::Decoded}, {{killedAt, length}, State::Encoded}}},
      {"blocks and pages mixed by a crash",
       text,
       {{0, block}, {2 * block, 2 * block + page}, {2 * block + 3 * page, 3 * block}},
       {{{0, block}, State::Encoded},
        {{block, 2 * block}, State::Decoded},
        {{2 * block, 2 * block + page}, State::Encoded},
        {{2 * block + page, 2 * block + 3 * page}, State::Decoded},
        {{2 * block + 3 * page, 3 * block}, State::Encoded},
        {{3 * block, length}, State::Decoded}}},
      {"a run from a position inside a page, killed",
       text,
       {{insidePage, length}},
       {{{0, insidePage}, State::Decoded}, {{insidePage, length}, State::Encoded, true}}},
      {"a short last page in the other state",
       text.substr(0, tail),
       {{0, 2 * page}},
       {{{0, 2 * page}, State::Encoded}, {{2 * page, tail}, State::Decoded}}},
      {"odd first and last bytes",
       "\xEF\xBB\xBF\x1B[2J\x1B[0;1m\f" + text.substr(0, 2 * page) +
           std::string("\x1A\0\0\0\0\0", 6),
       {},
       {{{0, 2 * page + 20}, State::Decoded}}},
      {"binary data", test::noise(2 * page, 99), {}, {{{0, 2 * page}, State::Unknown}}},
      {"binary data, encoded",
       test::noise(2 * page, 99),
       {{0, 2 * page}},
       {{{0, 2 * page}, State::Unknown}}},
      {"a binary page among text",
       text.substr(0, 2 * page) + test::noise(page, 99) + text.substr(0, 2 * page),
       {{0, page}},
       {{{0, page}, State::Encoded},
        {{page, 2 * page}, State::Decoded},
        {{2 * page, 3 * page}, State::Unknown},
        {{3 * page, 5 * page}, State::Decoded}}},
      {"empty", "", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(judged(test::encryptedIn(c.plain, c.encoded, secretKey)), c.states) << c.what;
  }
}

// The judge knows text of every shape and code page, so a run killed in any of them is found.
TEST(TransformStates, AKilledRunIsFoundInTextOfEveryShape) {
  // The first two of five pages are encoded in every kind of text; the change lies on a page
  // boundary, so the ranges are compared exactly and without the judge's flag.
  for (const test::TextKind& kind : test::textKinds()) {
    const std::string plain = test::resized(kind.text, 5 * page);
    EXPECT_EQ(judged(test::encryptedIn(plain, {{0, 2 * page}}, secretKey)),
              (std::vector<StateRange>{{{0, 2 * page}, State::Encoded},
                                       {{2 * page, 5 * page}, State::Decoded}}))
        << kind.name;
  }
}

// A run begun, or ended by an error, inside a page leaves a change that no page boundary marks:
// the judge places it, to within a byte or two, and says so.
TEST(TransformStates, AChangeOffThePageBoundariesIsPlacedByTheJudge) {
  struct Case {
    std::string what;
    std::int64_t change;
    TransformState first;
  };
  const std::int64_t length = 6 * page;
  const std::string text = prose(length);
  // The changes lie near the edges where little text is left on one side to judge by: 100 bytes
  // from the start, 40 on either side of a page boundary and 90 from the end.
  const Case cases[] = {
      {"within the first slice of the file", 100, State::Decoded},
      {"within the first slice of the file, encoded first", 100, State::Encoded},
      {"in the middle of a page", 2 * page + 2000, State::Encoded},
      {"just past a page boundary", 3 * page + 40, State::Decoded},
      {"just before a page boundary", 4 * page - 40, State::Encoded},
      {"within the last slice of the file", length - 90, State::Decoded},
  };
  for (const Case& c : cases) {
    // The encoded part is whichever side of the change is not decoded: with the change at 100 and
    // decoded text first, it runs from 100 to the end.
    const ByteRange encoded =
        c.first == State::Decoded ? ByteRange{c.change, length} : ByteRange{0, c.change};
    const std::vector<StateRange> states = judged(test::encryptedIn(text, {encoded}, secretKey));
    // This has to stop the test on failure, because the checks below index the second range.
    ASSERT_EQ(states.size(), 2u) << c.what;
    EXPECT_EQ(states[0].state, c.first) << c.what;
    EXPECT_EQ(states[1].state, c.first == State::Decoded ? State::Encoded : State::Decoded);
    // Both sides are converted to double because EXPECT_NEAR compares doubles. A change at 2 *
    // page + 2000 may be reported from 1998 to 2002 within that page.
    EXPECT_NEAR(static_cast<double>(states[1].bytes.begin), static_cast<double>(c.change), 2)
        << c.what;
    EXPECT_TRUE(states[1].placedByJudge) << c.what;
  }
}

// The encoded ranges keep their order, and the decoded bytes 10 to 20 between them are left out,
// so a repair never touches them.
TEST(TransformStates, TheEncodedRangesAreWhatARepairTransforms) {
  const std::vector<StateRange> states = {
      {{0, 10}, State::Encoded}, {{10, 20}, State::Decoded}, {{20, 30}, State::Encoded}};
  EXPECT_EQ(encodedRanges(states), (std::vector<ByteRange>{{0, 10}, {20, 30}}));
  EXPECT_TRUE(encodedRanges({}).empty());
}

// A key search looks only at the part of the start that does not read as text already.
TEST(TransformStates, TheUnreadableStartEndsAtTheFirstPageThatReadsAsText) {
  const std::string text = prose(4 * page);
  // The function takes a view of unsigned bytes; the string behind it lives in the caller's
  // expression until the call returns.
  const auto sizeOf = [](const std::string& bytes) {
    return unreadableStartSize({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  };
  EXPECT_EQ(sizeOf(text), 0u);
  // Three encoded pages before a readable one give 3 * page. In the next check the data ends after
  // 100 encoded bytes, and the result is that size, not a whole page.
  EXPECT_EQ(sizeOf(test::encryptedIn(text, {{0, 3 * page}}, secretKey)), 3u * page);
  EXPECT_EQ(sizeOf(test::encryptedIn(text, {{0, 4 * page}}, secretKey).substr(0, 100)), 100u);
  EXPECT_EQ(sizeOf(""), 0u);
}

// The fault lies in the second page, after one page could be read. The error must leave statesOf
// instead of the page being reported as Unknown.
TEST(TransformStates, AFailingReadRaisesItsError) {
  test::FaultyFiles host;
  FileTable table{host};
  host.addFile(name, prose(3 * page));
  host.failReadAt(name, page + 5, FileCause::Other);
  BinaryFile file = BinaryFile::open(table, name);
  EXPECT_THROW(statesOf(file, keyNumberOf(password)), RunError);
}

}  // namespace
}  // namespace varko
