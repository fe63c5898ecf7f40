// The time of a whole key search on one mebibyte of encrypted text, as `varko --find-key`
// hands it to the search, and of the same search on a short file.

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "cipher/KeyFinder.h"
#include "cipher/KeyPassword.h"
#include "cipher/Keystream.h"

namespace {

constexpr std::size_t mebibyte = std::size_t{1} << 20;
constexpr int keyNumber = 27474;
constexpr int rounds = 7;

constexpr std::string_view paragraph =
    "It was the best of times, it was the worst of times, it was the age of wisdom, it was\r\n"
    "the age of foolishness, it was the epoch of belief, it was the epoch of incredulity, it\r\n"
    "was the season of Light, it was the season of Darkness, it was the spring of hope, it\r\n"
    "was the winter of despair, we had everything before us, we had nothing before us.\r\n";

using Clock = std::chrono::steady_clock;

std::vector<std::uint8_t> encryptedText(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(paragraph[i % paragraph.size()]);
  }
  varko::Keystream generator;
  generator.draw(-static_cast<float>(keyNumber));
  std::vector<std::uint8_t> key(size);
  generator.fillKeyBytes(key);
  for (std::size_t i = 0; i < size; ++i) bytes[i] ^= key[i];
  return bytes;
}

// The best and the median of several rounds, in milliseconds.
void measure(const char* what, std::size_t size) {
  const std::vector<std::uint8_t> file = encryptedText(size);
  const std::span<const std::uint8_t> files[] = {file};
  std::vector<double> times;
  int found = -1;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    const varko::KeyFinding finding = varko::findKey(files);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (finding.verdict == varko::KeyVerdict::found) found = finding.candidates[0].keyNumber;
  }
  std::sort(times.begin(), times.end());
  std::printf("  %-22s best %7.1f ms, median %7.1f ms, key found %d (encrypted with %d)\n", what,
              times.front(), times[times.size() / 2], found, keyNumber);
}

}  // namespace

int main() {
  std::printf("whole key search over %d key numbers, %d rounds\n", varko::largestKeyNumber + 1,
              rounds);
  measure("1 MiB encrypted text", mebibyte);
  measure("40 bytes", 40);
  return 0;
}
