// A long series of complete runs in a row, each checked against the reference transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "QuickRun.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/ScratchDirectory.h"

namespace varko::reliability {
namespace {

using e2e::namesIn;
using e2e::readFile;
using e2e::ScratchDirectory;
using e2e::writeFile;
using test::ReferenceKeystream;

constexpr int runs = 1000;
constexpr std::size_t largestFile = 4096;
constexpr std::size_t longestPassword = 24;

// A typed name and the host file it opens: names are matched without regard to case.
struct NamedFile {
  std::string_view typed;
  std::string_view onDisk;
};
constexpr NamedFile files[] = {{"notes", "notes.txt"}, {"Data.Bin", "DATA.BIN"}};

// The two questions accept any key; "P" and any other method key both lead to the password.
constexpr std::string_view modeKeys = "EDed";
constexpr std::string_view methodKeys = "PpKk";

// Codes that a line does not take as typed: the answer rule drops blanks and acts on commas
// and double quotes; 127 is Backspace on a terminal; the keyboard ignores 224, 240 and 253 and
// refuses 254. Control codes (below 33) are editing keys.
constexpr unsigned char notTypedAsIs[] = {',', '"', 127, 224, 240, 253, 254, 255};

std::string passwordCharacters() {
  std::string characters;
  for (int code = 33; code <= 255; ++code) {
    if (std::ranges::find(notTypedAsIs, code) != std::end(notTypedAsIs)) continue;
    characters += static_cast<char>(code);
  }
  return characters;
}

// The codes of a password, for a failure message (the password here is made up for the test).
std::string codesOf(std::string_view password) {
  std::string codes;
  for (const unsigned char c : password) codes += ' ' + std::to_string(c);
  return codes;
}

TEST(Load, AThousandRedirectedRunsEachGiveTheReferenceBytes) {
  ScratchDirectory scratch;
  const std::filesystem::path folder = scratch.path() / "drive";
  std::filesystem::create_directory(folder);
  const std::string alphabet = passwordCharacters();
  std::mt19937_64 random(1000);
  auto pick = [&random](std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };

  std::size_t bytesChecked = 0;
  for (int i = 0; i < runs; ++i) {
    const NamedFile& file = files[pick(std::size(files))];
    std::string content(pick(largestFile + 1), '\0');
    for (char& byte : content) byte = static_cast<char>(pick(256));
    std::string password(pick(longestPassword + 1), '\0');
    for (char& c : password) c = alphabet[pick(alphabet.size())];
    const std::string keys = std::string(file.typed) + '\r' + modeKeys[pick(modeKeys.size())] +
                             methodKeys[pick(methodKeys.size())] + password + '\r';
    const std::filesystem::path path = folder / file.onDisk;
    writeFile(path, content);

    QuickRun run(folder, keys);
    run.wait();

    std::string expected = content;
    ReferenceKeystream(password, content.size())
        .apply(0, {reinterpret_cast<std::uint8_t*>(expected.data()), expected.size()});
    ASSERT_EQ(run.exitCode(), 0) << "run " << i << " with keys of " << keys.size() << " bytes";
    ASSERT_TRUE(readFile(path) == expected)
        << "run " << i << ": " << content.size() << " bytes under a password of " << password.size()
        << " characters, codes" << codesOf(password);
    bytesChecked += content.size();
  }
  std::vector<std::string> expectedNames;
  for (const NamedFile& file : files) expectedNames.emplace_back(file.onDisk);
  std::ranges::sort(expectedNames);
  EXPECT_EQ(namesIn(folder), expectedNames);
  RecordProperty("runs", runs);
  RecordProperty("bytes_checked", std::to_string(bytesChecked));
  std::cout << runs << " runs, each with exit status 0 and the reference bytes (" << bytesChecked
            << " bytes checked)\n";
}

}  // namespace
}  // namespace varko::reliability
