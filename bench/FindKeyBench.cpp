// The time of `varko --find-key` in process on files in a scratch folder, one file after
// another: a thousand files of 4 KiB, each encrypted under a key of its own, one file of a
// mebibyte, and (with no target of time) a file of 64 MiB that a killed decryption left part
// transformed, which is judged throughout; with the peak memory of the process. Exits 1 when a
// target is missed (2 s for the thousand files, 100 ms for the mebibyte, 64 MiB) or a file is
// not given its verdict.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ScratchFolder.h"
#include "app/FindKeyCommand.h"
#include "cipher/PasswordTransform.h"
#include "host/system/PosixFiles.h"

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

// The bytes from `offset` of a text, encrypted under the key or as it stands.
std::vector<std::uint8_t> textPart(std::size_t offset, std::size_t size, int keyNumber,
                                   std::size_t variant, bool encrypted) {
  std::vector<std::uint8_t> bytes(size);
  const std::string_view text = paragraphs[variant % std::size(paragraphs)];
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<std::uint8_t>(text[(offset + i + variant * 7) % text.size()]);
  }
  if (!encrypted) return bytes;
  varko::Keystream generator = varko::seededBy(static_cast<varko::KeyNumber>(keyNumber));
  generator.leap(offset);
  std::vector<std::uint8_t> key(size);
  generator.fillKeyBytes(key);
  for (std::size_t i = 0; i < size; ++i) bytes[i] ^= key[i];
  return bytes;
}

std::vector<std::uint8_t> encryptedText(std::size_t size, int keyNumber, std::size_t variant) {
  return textPart(0, size, keyNumber, variant, true);
}

int keyOf(std::size_t file) {
  return static_cast<int>((file * 7919 + 31) % 65026);
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The porcelain lines, kept.
class Lines : public varko::OutputStream {
 public:
  void write(std::string_view bytes) override { text_ += bytes; }
  void flush() override {}
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// One file named with what --find-key is to say of it, in porcelain's words.
struct Expected {
  std::string path;
  std::string verdict;  // "key\t646" or "part-transformed\t646"
};

struct Pass {
  double seconds;
  int found;
};

// The files searched in turn by the command, as `varko --find-key --porcelain FILE...`.
Pass searchAll(const std::vector<Expected>& files) {
  std::vector<std::string_view> arguments = {"--find-key", "--porcelain"};
  for (const Expected& file : files) arguments.push_back(file.path);
  const varko::CommandLine line = varko::parseCommandLine(arguments);
  varko::host::PosixFiles host;
  Lines output;
  Lines errors;
  const auto start = Clock::now();
  varko::runFindKeyCommand(line, {host, output, errors, varko::host::CharacterSet::Utf8});
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  int found = 0;
  std::istringstream in(output.take());
  std::size_t i = 0;
  for (std::string text; std::getline(in, text) && i < files.size(); ++i) {
    found += text.starts_with(files[i].path + "\t" + files[i].verdict + "\t");
  }
  return {seconds, found};
}

// The best and the median of several rounds.
bool measure(const char* what, const std::vector<Expected>& files, double target) {
  std::vector<double> times;
  int found = 0;
  for (int round = 0; round < rounds; ++round) {
    const Pass pass = searchAll(files);
    times.push_back(pass.seconds);
    found = pass.found;
  }
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  const bool met = (target <= 0 || median <= target) && found == static_cast<int>(files.size());
  std::printf("  %-28s best %8.1f ms, median %8.1f ms", what, times.front() * 1000, median * 1000);
  if (target > 0) std::printf(" (target %.0f ms)", target * 1000);
  std::printf(", verdicts right %d of %zu%s\n", found, files.size(), met ? "" : "  MISSED");
  return met;
}

}  // namespace

int main() {
  const varko::bench::ScratchFolder folder(std::filesystem::temp_directory_path(), false);
  std::filesystem::current_path(folder.path());
  std::printf("key search, each file on its own, %d rounds\n", rounds);
  // The sieves are built once per process, at the first search: counted in the first round.
  std::vector<Expected> many;
  for (std::size_t i = 0; i < 1000; ++i) {
    many.push_back({"F" + std::to_string(i) + ".TXT", "key\t" + std::to_string(keyOf(i))});
    writeFile(many.back().path, encryptedText(4 * kibibyte, keyOf(i), i));
  }
  bool met = measure("1000 files of 4 KiB", many, manyFilesTarget);
  const std::vector<Expected> one{{"ONE.TXT", "key\t" + std::to_string(keyOf(0))}};
  writeFile(one.front().path, encryptedText(mebibyte, keyOf(0), 0));
  met = measure("1 MiB", one, mebibyteTarget) && met;
  // Written in parts, so that the bench's own memory stays far below the target.
  const std::vector<Expected> part{{"PART.TXT", "part-transformed\t" + std::to_string(keyOf(1))}};
  {
    std::ofstream out(part.front().path, std::ios::binary);
    for (std::size_t i = 0; i < 64; ++i) {
      const std::vector<std::uint8_t> piece =
          textPart(mebibyte * i, mebibyte, keyOf(1), 1, i >= 40);
      out.write(reinterpret_cast<const char*>(piece.data()),
                static_cast<std::streamsize>(piece.size()));
    }
  }
  met = measure("64 MiB, part transformed", part, 0) && met;

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const bool small = usage.ru_maxrss <= memoryTarget;
  std::printf("  peak memory %ld KiB (target %ld KiB)%s\n", usage.ru_maxrss, memoryTarget,
              small ? "" : "  MISSED");
  return met && small ? 0 : 1;
}
