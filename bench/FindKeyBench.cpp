// The time of the key search as `varko --find-key` runs it, one file after another: a thousand
// files of 4 KiB, each encrypted under a key of its own, and one file of a mebibyte; with the
// peak memory of the process. Exits 1 when a target is missed (2 s for the thousand files,
// 100 ms for the mebibyte, 64 MiB) or a file is not given its key.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "cipher/KeyFinder.h"
#include "cipher/KeyPassword.h"
#include "cipher/PasswordTransform.h"

namespace {

constexpr std::size_t kibibyte = 1024;
constexpr std::size_t mebibyte = kibibyte * kibibyte;
constexpr int rounds = 5;

constexpr double manyFilesTarget = 2.0;   // seconds
constexpr double mebibyteTarget = 0.1;    // seconds
constexpr long memoryTarget = 64 * 1024;  // KiB

constexpr std::string_view paragraphs[] = {
    "It was the best of times, it was the worst of times, it was the age of wisdom, it was\r\n"
    "the age of foolishness, it was the epoch of belief, it was the epoch of incredulity.\r\n",
    "@ECHO OFF\r\nSET PATH=C:\\DOS;C:\\WINDOWS;C:\\UTILS\r\nLH C:\\DOS\\MOUSE.COM\r\n"
    "IF EXIST C:\\TEMP\\*.TMP DEL C:\\TEMP\\*.TMP\r\n",
    "int main(int argc, char **argv)\n{\n    if (argc < 2) {\n        usage();\n"
    "        return 1;\n    }\n    return run(argv[1]);\n}\n",
    "Sehr geehrte Frau M\x81ller,\r\nvielen Dank f\x81r Ihren Brief vom 3. M\x84rz. Wie "
    "besprochen schicken wir Ihnen die neue Preisliste.\r\n",
};

using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> encryptedText(std::size_t size, int keyNumber, std::size_t variant) {
  std::vector<std::uint8_t> bytes(size);
  const std::string_view text = paragraphs[variant % std::size(paragraphs)];
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(text[(i + variant * 7) % text.size()]);
  }
  varko::Keystream generator = varko::seededBy(static_cast<varko::KeyNumber>(keyNumber));
  std::vector<std::uint8_t> key(size);
  generator.fillKeyBytes(key);
  for (std::size_t i = 0; i < size; ++i) bytes[i] ^= key[i];
  return bytes;
}

int keyOf(std::size_t file) {
  return static_cast<int>((file * 7919 + 31) % 65026);
}

struct Pass {
  double seconds;
  int found;
};

// Each file searched on its own, as the command does; the files searched in turn.
Pass searchAll(const std::vector<std::vector<std::uint8_t>>& files) {
  const auto start = Clock::now();
  int found = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const varko::FileFinding finding = varko::findKeyOf(files[i]);
    found += finding.verdict == varko::FileVerdict::keyFound &&
             finding.candidates[0].keyNumber == keyOf(i);
  }
  return {std::chrono::duration<double>(Clock::now() - start).count(), found};
}

// The best and the median of several rounds.
bool measure(const char* what, const std::vector<std::vector<std::uint8_t>>& files, double target) {
  std::vector<double> times;
  int found = 0;
  for (int round = 0; round < rounds; ++round) {
    const Pass pass = searchAll(files);
    times.push_back(pass.seconds);
    found = pass.found;
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  const bool met = median <= target && found == static_cast<int>(files.size());
  std::printf("  %-24s best %8.1f ms, median %8.1f ms (target %.0f ms), keys found %d of %zu%s\n",
              what, times.front() * 1000, median * 1000, target * 1000, found, files.size(),
              met ? "" : "  MISSED");
  return met;
}

}  // namespace

int main() {
  std::printf("key search, each file on its own, %d rounds\n", rounds);
  // The sieves are built once per process, at the first search: counted in the first round.
  std::vector<std::vector<std::uint8_t>> many;
  for (std::size_t i = 0; i < 1000; ++i) many.push_back(encryptedText(4 * kibibyte, keyOf(i), i));
  bool met = measure("1000 files of 4 KiB", many, manyFilesTarget);
  const std::vector<std::vector<std::uint8_t>> one{encryptedText(mebibyte, keyOf(0), 0)};
  met = measure("1 MiB", one, mebibyteTarget) && met;

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const bool small = usage.ru_maxrss <= memoryTarget;
  std::printf("  peak memory %ld KiB (target %ld KiB, the files themselves %zu KiB)%s\n",
              usage.ru_maxrss, memoryTarget, (many.size() * 4 + 1024), small ? "" : "  MISSED");
  return met && small ? 0 : 1;
}
