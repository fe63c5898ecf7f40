#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "cipher/KeyFinder.h"
#include "cipher/PasswordTransform.h"
#include "support/fakes/ReferenceKeystream.h"

namespace varko {
namespace {

// Texts in code page 437 as an editor of the time saved them, lines ended by CR LF.
const std::string english =
    "Dear Mr. Holloway,\r\n\r\n"
    "Thank you for your letter of the 12th. The new price list for the spring\r\n"
    "season is enclosed, together with the order form you asked for. Please note\r\n"
    "that prices have risen by about five per cent since last year, owing to the\r\n"
    "cost of paper and of postage.\r\n\r\n"
    "We can deliver within three weeks of receiving your order. If you have any\r\n"
    "questions, do not hesitate to telephone me at the office.\r\n\r\n"
    "Yours sincerely,\r\n\r\nMargaret Ellis\r\n";

// The umlauts and the sharp s are their code page 437 codes.
const std::string german =
    "Sehr geehrte Frau M\x81ller,\r\n\r\n"
    "vielen Dank f\x81r Ihren Brief vom 3. M\x84rz. Wie besprochen schicken wir\r\n"
    "Ihnen die neue Preisliste f\x81r das Fr\x81hjahr. Bitte beachten Sie, da\xE1 die\r\n"
    "Preise gegen\x81"
    "ber dem Vorjahr um etwa f\x81nf Prozent gestiegen sind, weil Papier\r\n"
    "und Porto teurer geworden sind. Die Lieferung erfolgt innerhalb von drei\r\n"
    "Wochen nach Eingang Ihrer Bestellung. F\x81r R\x81"
    "ckfragen stehe ich Ihnen\r\n"
    "gern zur Verf\x81gung.\r\n\r\nMit freundlichen Gr\x81\xE1"
    "en\r\n\r\nHans B\x94hm\r\n";

std::string withLineFeeds(std::string text) {
  std::string result;
  for (const char c : text) {
    if (c != '\r') result += c;
  }
  return result;
}

std::string repeatedTo(const std::string& text, std::size_t size) {
  std::string result;
  while (result.size() < size) result += text;
  result.resize(size);
  return result;
}

// A program's bytes: runs of zeros, small numbers and machine code-like values.
std::string binary(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    if (i % 512 < 128) continue;
    bytes[i] = static_cast<char>(i % 4 == 0 ? x >> 24 : (x >> 28) & 0x0F);
  }
  return bytes;
}

// Any password whose codes sum to the key number encrypts with it.
std::string passwordOfKey(int keyNumber) {
  std::string password(static_cast<std::size_t>(keyNumber / 255), '\xFF');
  if (keyNumber % 255 != 0) password += static_cast<char>(keyNumber % 255);
  return password;
}

struct File {
  std::string plain;
  bool encrypted = true;
};

struct Case {
  const char* name;
  std::vector<File> files;
  int key;  // that the encrypted files are encrypted with
  KeyVerdict verdict;
  std::vector<std::size_t> plainFiles = {};
};

KeyFinding findIn(const Case& c) {
  std::vector<std::string> contents;
  for (const File& file : c.files) {
    contents.push_back(file.encrypted ? test::referenceTransform(file.plain, passwordOfKey(c.key))
                                      : file.plain);
  }
  std::vector<std::span<const std::uint8_t>> starts;
  for (const std::string& content : contents) {
    starts.push_back({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
  }
  return findKey(starts);
}

TEST(KeyFinder, TellsTheKeyWhenOneStandsOut) {
  const Case cases[] = {
      {"English", {{english}}, 27474, KeyVerdict::found},
      {"German", {{german}}, 4711, KeyVerdict::found},
      {"English with LF", {{withLineFeeds(english)}}, 1234, KeyVerdict::found},
      {"German with LF", {{withLineFeeds(german)}}, 65025, KeyVerdict::found},
      {"40 bytes", {{english.substr(0, 40)}}, 777, KeyVerdict::found},
      {"a mebibyte", {{repeatedTo(english + german, 1 << 20)}}, 31000, KeyVerdict::found},
      // Key 0 is a key like any other: the empty password still reseeds the generator.
      {"key 0", {{english}}, 0, KeyVerdict::found},
      // Six bytes alone are too few (below); three files of six together are enough.
      {"several files",
       {{english.substr(0, 6)}, {german.substr(0, 6)}, {english.substr(100, 6)}},
       9999,
       KeyVerdict::found},
      // A file that reads as text already is left out of the search.
      {"plain beside encrypted", {{german, false}, {english}}, 2500, KeyVerdict::found, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KeyFinding finding = findIn(c);
    ASSERT_EQ(finding.verdict, c.verdict);
    EXPECT_EQ(finding.plainFiles, c.plainFiles);
    ASSERT_EQ(finding.candidates.size(), reportedCandidates);
    const KeyCandidate& best = finding.candidates.front();
    EXPECT_EQ(best.keyNumber, c.key);
    EXPECT_GT(best.score, 1.0);
    EXPECT_TRUE(std::ranges::is_sorted(finding.candidates, std::greater{}, &KeyCandidate::score));
    const std::string& previewed = c.files[finding.previewFile].plain;
    EXPECT_EQ(best.preview, previewed.substr(0, previewLength));
    if (best.password) {
      EXPECT_EQ(keyNumberOf(*best.password), static_cast<float>(c.key));
    }
  }
}

TEST(KeyFinder, SaysPlainlyWhenNoKeyStandsOut) {
  const Case cases[] = {
      // The right key gives back a program, which is no more text than any other key's bytes.
      {"binary", {{binary(4096)}}, 27474, KeyVerdict::noneStandsOut},
      // Hundreds of keys turn three bytes into letters, and several six.
      {"three bytes", {{"Hi!"}}, 300, KeyVerdict::noneStandsOut},
      {"six bytes", {{english.substr(0, 6)}}, 9999, KeyVerdict::noneStandsOut},
      // Not encrypted: no key decodes it, since every key xors a keystream; the file reads as
      // text as it is.
      {"plain text", {{english, false}}, 0, KeyVerdict::notEncrypted, {0}},
      {"plain texts",
       {{english, false}, {"", false}, {german, false}},
       0,
       KeyVerdict::notEncrypted,
       {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KeyFinding finding = findIn(c);
    EXPECT_EQ(finding.verdict, c.verdict);
    EXPECT_EQ(finding.plainFiles, c.plainFiles);
    if (c.verdict == KeyVerdict::notEncrypted) {
      EXPECT_TRUE(finding.candidates.empty());
    } else {
      EXPECT_EQ(finding.candidates.size(), reportedCandidates);
    }
  }
}

TEST(KeyFinder, NothingToSearchInEmptyFiles) {
  const std::span<const std::uint8_t> starts[] = {{}, {}};
  const KeyFinding finding = findKey(starts);
  EXPECT_EQ(finding.verdict, KeyVerdict::noneStandsOut);
  EXPECT_TRUE(finding.candidates.empty());
  EXPECT_TRUE(finding.plainFiles.empty());
}

}  // namespace
}  // namespace varko
