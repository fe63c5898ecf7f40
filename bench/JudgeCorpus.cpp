// The text judge measured on a corpus of the machine's own files (scripts/build-judge-corpus):
// each file cut to sizes and encrypted under a random key, then searched on its own as
// `varko --find-key` searches it. Prints, by kind and size, the share given the right key with
// confidence and the count given a wrong key with confidence (which must be 0); and for the
// same files not encrypted, and for files that are not text, the share given any key (which
// must be 0 too). Files whose start is a rule of one repeated character are counted apart.
// Exits 1 when a wrong key, or any key for an unencrypted file, was named.
//
//   varko_judge_corpus [--misses] [--seed N] [FOLDER]       # build/judge-corpus, seed 1994
//
// --misses names each encrypted text file not given the right key, and each file given a wrong
// one, with the scores of the right key and of the best two.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "cipher/KeyFinder.h"
#include "cipher/PasswordTransform.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t wholeFile = 0;
constexpr std::size_t sizes[] = {16, 32, 64, 128, 512, 4096, wholeFile};
const std::set<std::string> notText = {"zip", "gzip", "png", "elf", "pdf", "bmp", "random"};

Bytes contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::size_t headerOf(const fs::path& path) {
  std::ifstream in(path.string() + ".header");
  std::size_t size = 0;
  in >> size;
  return size;
}

// The file at `size` as the search sees it: a header kind keeps its header and cuts the text
// behind it; the search reads no more than searchedLength.
Bytes cut(const Bytes& whole, std::size_t header, std::size_t size) {
  const std::size_t end = size == wholeFile ? whole.size() : std::min(whole.size(), header + size);
  return Bytes(whole.begin(),
               whole.begin() + static_cast<std::ptrdiff_t>(std::min(end, varko::searchedLength)));
}

Bytes encrypted(Bytes bytes, int keyNumber) {
  varko::Keystream generator = varko::seededBy(static_cast<varko::KeyNumber>(keyNumber));
  Bytes key(bytes.size());
  generator.fillKeyBytes(key);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= key[i];
  return bytes;
}

// Whether the start of a file (its first window) is mostly one byte over and over, blanks and
// line ends aside: a rule of = or ~, a box line. Every key near the right one turns such a run
// into another run, so the search names no key for it; the table counts these apart.
bool startsWithARule(const Bytes& plain) {
  std::array<int, 256> counts{};
  int most = 0;
  int total = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(plain.size(), 64); ++i) {
    const std::uint8_t code = plain[i];
    if (code == ' ' || code == '\r' || code == '\n' || code == 0 || code == 0x1A) continue;
    most = std::max(most, ++counts[code]);
    ++total;
  }
  return 4 * most > 3 * total;
}

struct Tally {
  int files = 0;
  int rules = 0;       // encrypted text whose start is a rule, and not given the right key
  int right = 0;       // encrypted: the right key with confidence
  int wrong = 0;       // encrypted: a wrong key with confidence
  int plainKeyed = 0;  // not encrypted: given a key with confidence
  int plainTold = 0;   // not encrypted: said to be not encrypted
};

std::string percent(int part, int whole) {
  if (whole == 0) return "     -";
  char text[16];
  std::snprintf(text, sizeof text, "%5.1f%%", 100.0 * part / whole);
  return text;
}

std::string sizeName(std::size_t size) {
  return size == wholeFile ? "whole" : std::to_string(size);
}

}  // namespace

int main(int argc, char** argv) {
  bool misses = false;
  unsigned seed = 1994;
  fs::path folder = "build/judge-corpus";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--misses") {
      misses = true;
    } else if (argument == "--seed" && i + 1 < argc) {
      seed = static_cast<unsigned>(std::stoul(argv[++i]));
    } else {
      folder = argument;
    }
  }
  if (!fs::is_directory(folder)) {
    std::fprintf(stderr, "varko_judge_corpus: no corpus in %s (scripts/build-judge-corpus)\n",
                 folder.c_str());
    return 2;
  }
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> keys(0, 65025);
  std::map<std::string, std::map<std::size_t, Tally>> tallies;
  std::map<std::size_t, Tally> textTotals;
  std::map<std::size_t, Tally> otherTotals;
  std::vector<fs::path> kinds;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_directory()) kinds.push_back(entry.path());
  }
  std::sort(kinds.begin(), kinds.end());

  const auto start = std::chrono::steady_clock::now();
  int searches = 0;
  for (const fs::path& kindPath : kinds) {
    const std::string kind = kindPath.filename();
    const bool text = !notText.contains(kind);
    for (const auto& entry : fs::directory_iterator(kindPath)) {
      if (entry.path().extension() == ".header") continue;
      const Bytes whole = contentOf(entry.path());
      const std::size_t header = kind == "header" ? headerOf(entry.path()) : 0;
      for (const std::size_t size : sizes) {
        if (size != wholeFile && header + size > whole.size()) continue;
        const Bytes plain = cut(whole, header, size);
        const int keyNumber = keys(random);
        const varko::FileFinding secret = varko::findKeyOf(encrypted(plain, keyNumber));
        const varko::FileFinding open = varko::findKeyOf(plain);
        searches += 2;
        const bool found = secret.verdict == varko::FileVerdict::keyFound;
        const bool right = found && secret.candidates[0].keyNumber == keyNumber;
        if (misses && ((text && !right) || (found && !right))) {
          std::printf("miss %s/%s size %s key %d:", kind.c_str(), entry.path().filename().c_str(),
                      sizeName(size).c_str(), keyNumber);
          for (std::size_t i = 0; i < std::min<std::size_t>(3, secret.candidates.size()); ++i) {
            std::printf("  %d %.1f bits", secret.candidates[i].keyNumber,
                        secret.candidates[i].bits);
          }
          std::printf("%s\n", found ? "  (named)" : "");
        }
        for (Tally* tally : {&tallies[kind][size], text ? &textTotals[size] : &otherTotals[size]}) {
          ++tally->files;
          if (text && !right && startsWithARule(plain)) ++tally->rules;
          if (secret.verdict == varko::FileVerdict::keyFound) {
            ++(secret.candidates[0].keyNumber == keyNumber ? tally->right : tally->wrong);
          }
          if (open.verdict == varko::FileVerdict::keyFound) ++tally->plainKeyed;
          if (open.verdict == varko::FileVerdict::notEncrypted) ++tally->plainTold;
        }
      }
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("%-10s %-6s %5s  %10s %6s %18s  %11s %11s\n", "kind", "size", "files", "right key",
              "wrong", "right, rules aside", "plain: key", "plain: told");
  bool sound = true;
  auto row = [&](const std::string& kind, std::size_t size, const Tally& t) {
    std::printf("%-10s %-6s %5d  %10s %6d %11s (%4d)  %11s %11s\n", kind.c_str(),
                sizeName(size).c_str(), t.files, percent(t.right, t.files).c_str(), t.wrong,
                percent(t.right, t.files - t.rules).c_str(), t.rules,
                percent(t.plainKeyed, t.files).c_str(), percent(t.plainTold, t.files).c_str());
    sound = sound && t.wrong == 0 && t.plainKeyed == 0;
  };
  for (const auto& [kind, bySize] : tallies) {
    for (const auto& [size, tally] : bySize) row(kind, size, tally);
  }
  std::printf("\n");
  for (const auto& [size, tally] : textTotals) row("all text", size, tally);
  for (const auto& [size, tally] : otherTotals) row("not text", size, tally);
  std::printf("\n%d searches in %.1f s (%.2f ms each)\n", searches, seconds,
              1000.0 * seconds / searches);
  return sound ? 0 : 1;
}
