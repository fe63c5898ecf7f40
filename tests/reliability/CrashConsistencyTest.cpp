// Kills the program with SIGKILL at random moments of a transform of a large file and checks
// what every kill leaves behind: the same length, a transformed prefix and the untouched rest,
// and a prefix that a second run with the same password restores exactly. On the temporary
// folder's file system and on a tmpfs, where a file of a mebibyte or more is changed through a
// mapping instead of being read and written. A text left so, or left with any mix of blocks by
// a crash, is restored by --repair.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "QuickRun.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/ScratchDirectory.h"

namespace varko::reliability {
namespace {

using e2e::ScratchDirectory;
using e2e::writeFile;
using test::ReferenceKeystream;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::string_view password = "kill -9 mid-block";
constexpr std::string_view fileName = "data.bin";
const std::string keys = std::string(fileName) + "\rEP" + std::string(password) + "\r";

constexpr int kills = 30;
constexpr std::uint64_t seed = 0x5EED'C0DE;
constexpr std::size_t mebibyte = std::size_t{1} << 20;
// The file spans several periods of the keystream. Its size comes from one calibration run:
// every kill costs about two complete runs with their checks, and all kills together should
// take about `killsBudget`.
constexpr std::size_t calibrationSize = 32 * mebibyte;
constexpr std::size_t smallestSize = 32 * mebibyte;
constexpr std::size_t largestSize = 256 * mebibyte;
constexpr double killsBudget = 40.0;  // seconds
constexpr std::size_t chunkSize = 4 * mebibyte;
// What the kernel writes at once: a run killed during a write leaves whole pages.
constexpr std::int64_t pageBytes = 4096;

// The text that command-line runs are killed in, and --repair restores.
constexpr std::size_t textSize = 64 * mebibyte;
constexpr int textKills = 5;
constexpr int textAttempts = 60;

int keyNumberOf(std::string_view text) {
  int sum = 0;
  for (const char c : text) sum += static_cast<unsigned char>(c);
  return sum;
}

// Lines of words of several lengths, ended by CR LF, that do not repeat.
std::vector<std::uint8_t> proseBytes(std::size_t size, std::uint64_t seed) {
  static const char* const words[] = {
      "the",      "of",     "and",     "to",      "in",     "a",       "is",     "that",
      "for",      "it",     "as",      "was",     "with",   "be",      "by",     "on",
      "not",      "he",     "this",    "are",     "or",     "his",     "from",   "at",
      "which",    "but",    "have",    "an",      "had",    "they",    "you",    "were",
      "meeting",  "river",  "north",   "field",   "second", "account", "office", "letter",
      "Thursday", "folder", "station", "morning", "report", "village", "bridge", "market",
  };
  std::mt19937_64 random(seed);
  std::vector<std::uint8_t> text;
  text.reserve(size + 16);
  std::size_t lineStart = 0;
  while (text.size() < size) {
    const std::string_view word = words[random() % std::size(words)];
    text.insert(text.end(), word.begin(), word.end());
    if (random() % 9 == 0) text.push_back(random() % 3 == 0 ? '.' : ',');
    if (text.size() - lineStart > 64) {
      text.push_back('\r');
      text.push_back('\n');
      lineStart = text.size();
    } else {
      text.push_back(' ');
    }
  }
  text.resize(size);
  return text;
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<std::uint8_t> pseudoRandomBytes(std::size_t size, std::uint64_t state) {
  std::vector<std::uint8_t> bytes(size);
  // splitmix64: fast, and every seed gives a well-mixed sequence.
  for (std::size_t i = 0; i < size; i += sizeof(std::uint64_t)) {
    state += 0x9E3779B97F4A7C15u;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    std::memcpy(bytes.data() + i, &z, std::min(sizeof z, size - i));
  }
  return bytes;
}

class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "open " + path.string());
  }
  ~ReadOnlyFile() { ::close(fd_); }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Fills `into` from `offset`; fewer bytes at the end of the file.
  std::size_t read(std::uint64_t offset, std::span<std::uint8_t> into) const {
    std::size_t done = 0;
    while (done < into.size()) {
      const ssize_t got =
          ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw std::system_error(errno, std::generic_category(), "pread");
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  int fd_;
};

// How the file on disk relates to the bytes it held before a run.
struct Split {
  bool consistent = false;
  // Length of the longest prefix that holds the transformed bytes. Where a key byte is 0 a
  // byte is the same in both forms, so this is the latest split that explains the file.
  std::uint64_t prefix = 0;
  // When not consistent: the first byte after the prefix that is not its old value either.
  std::uint64_t firstWrongByte = 0;
};

// Reads the whole file once: from the start it must hold before ^ key, then from the first
// byte that does not it must hold `before` to the end.
Split splitOf(const std::filesystem::path& path, const std::vector<std::uint8_t>& before,
              const ReferenceKeystream& key) {
  const ReadOnlyFile file(path);
  std::vector<std::uint8_t> actual(chunkSize);
  std::vector<std::uint8_t> transformed(chunkSize);
  Split split;
  bool inPrefix = true;
  for (std::uint64_t offset = 0; offset < before.size(); offset += chunkSize) {
    const std::size_t size = std::min<std::size_t>(chunkSize, before.size() - offset);
    const std::uint8_t* old = before.data() + offset;
    if (file.read(offset, {actual.data(), size}) != size) return split;
    std::size_t i = 0;
    if (inPrefix) {
      std::copy_n(old, size, transformed.begin());
      key.apply(offset, {transformed.data(), size});
      if (std::memcmp(actual.data(), transformed.data(), size) == 0) {
        i = size;
      } else {
        while (actual[i] == transformed[i]) ++i;
      }
      split.prefix = offset + i;
      inPrefix = i == size;
    }
    if (!inPrefix && std::memcmp(actual.data() + i, old + i, size - i) != 0) {
      while (actual[i] == old[i]) ++i;
      split.firstWrongByte = offset + i;
      return split;
    }
  }
  split.consistent = true;
  return split;
}

// Whether the file holds `bytes` but for at most `slack` bytes on either side of `around`.
bool holdsBesides(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                  std::int64_t around, std::int64_t slack) {
  if (std::filesystem::file_size(path) != bytes.size()) return false;
  const ReadOnlyFile file(path);
  std::vector<std::uint8_t> actual(chunkSize);
  for (std::uint64_t offset = 0; offset < bytes.size(); offset += chunkSize) {
    const std::size_t size = std::min<std::size_t>(chunkSize, bytes.size() - offset);
    if (file.read(offset, {actual.data(), size}) != size) return false;
    if (std::memcmp(actual.data(), bytes.data() + offset, size) == 0) continue;
    for (std::size_t i = 0; i < size; ++i) {
      const auto at = static_cast<std::int64_t>(offset + i);
      if (actual[i] != bytes[offset + i] && (at < around - slack || at >= around + slack)) {
        return false;
      }
    }
  }
  return true;
}

// Whether the file holds exactly `bytes`.
bool holds(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  return holdsBesides(path, bytes, 0, 0);
}

void transformPrefix(std::vector<std::uint8_t>& bytes, std::uint64_t length,
                     const ReferenceKeystream& key) {
  key.apply(0, {bytes.data(), static_cast<std::size_t>(length)});
}

// A modification time long past, set before a run, so that the run's first write shows
// whatever part of the file it goes to.
const std::filesystem::file_time_type untouched =
    std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);

// Polls the file's modification time until a write has changed it. False when the run ended
// first.
bool waitForFirstWrite(const std::filesystem::path& path, QuickRun& run) {
  while (run.running()) {
    if (std::filesystem::last_write_time(path) != untouched) return true;
    std::this_thread::sleep_for(100us);
  }
  return false;
}

struct Figures {
  int killsTried = 0;
  int killedMidTransform = 0;
  int wholeFileDone = 0;
  int filesChecked = 0;
  std::uint64_t shortestPrefix = UINT64_MAX;
  std::uint64_t longestPrefix = 0;
};

// Where the file is: the temporary folder, or a tmpfs (none when there is none).
struct Place {
  const char* name;
  std::optional<std::filesystem::path> parent;
};

void PrintTo(const Place& place, std::ostream* out) {
  *out << place.name;
}

// The smallest file of the mapped path, as the host chooses it.
constexpr std::size_t smallestMapped = mebibyte;
static_assert(smallestSize >= smallestMapped);

class CrashConsistency : public ::testing::TestWithParam<Place> {
 protected:
  CrashConsistency()
      : scratch_(GetParam().parent.value_or(std::filesystem::temp_directory_path())),
        folder_(scratch_.path() / "drive"),
        file_(folder_ / fileName) {
    std::filesystem::create_directory(folder_);
  }

  // A complete run, which must end normally; `writing`, when asked for, is how long it went on
  // after its first write, in seconds.
  void completeRun(double* writing = nullptr) {
    std::filesystem::last_write_time(file_, untouched);
    const auto start = Clock::now();
    QuickRun run(folder_, keys);
    double firstWrite = 0;
    if (writing != nullptr && waitForFirstWrite(file_, run)) {
      firstWrite = secondsSince(start);
    }
    run.wait();
    if (writing != nullptr) *writing = secondsSince(start) - firstWrite;
    EXPECT_EQ(run.exitCode(), 0);
  }

  // The file is `content_` under a complete transform; the model follows it.
  void expectCompleteTransform() {
    transformPrefix(content_, content_.size(), key_);
    ASSERT_TRUE(holds(file_, content_)) << "a complete run did not give the reference bytes";
    ++figures_.filesChecked;
  }

  void prepare(std::size_t size) {
    content_ = pseudoRandomBytes(size, seed + size);
    writeFile(file_, {reinterpret_cast<const char*>(content_.data()), content_.size()});
  }

  void write(const std::vector<std::uint8_t>& bytes) {
    writeFile(file_, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  }

  // varko's command line on the file, its standard error kept.
  std::unique_ptr<QuickRun> command(std::vector<std::string> arguments) {
    arguments.emplace_back(fileName);
    return std::make_unique<QuickRun>(VARKO_PROGRAM, arguments, folder_, "",
                                      OutputFiles{.standardError = errors_});
  }

  std::string errors() const { return e2e::readFile(errors_); }

  ScratchDirectory scratch_;
  std::filesystem::path folder_;
  std::filesystem::path file_;
  const ReferenceKeystream key_{password};
  const std::string keyNumber_ = std::to_string(keyNumberOf(password));
  const std::filesystem::path errors_ = scratch_.path() / "errors";
  // What the file holds when no run is going.
  std::vector<std::uint8_t> content_;
  Figures figures_;
};

TEST_P(CrashConsistency, EveryKillLeavesATransformedPrefixThatASecondRunRestores) {
  if (!GetParam().parent) GTEST_SKIP() << "no writable tmpfs at /dev/shm";
  prepare(calibrationSize);
  const auto calibrationStart = Clock::now();
  completeRun();
  ASSERT_NO_FATAL_FAILURE(expectCompleteTransform());
  const double bytesPerSecond = calibrationSize / secondsSince(calibrationStart);
  const double affordable = bytesPerSecond * killsBudget / (2 * kills);
  const std::size_t size = std::clamp(static_cast<std::size_t>(affordable) / mebibyte * mebibyte,
                                      smallestSize, largestSize);

  prepare(size);
  double writing = 0;
  completeRun(&writing);
  ASSERT_NO_FATAL_FAILURE(expectCompleteTransform());

  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> delay(0.0, writing);
  for (int attempt = 1; attempt <= kills; ++attempt) {
    SCOPED_TRACE("kill " + std::to_string(attempt));
    {
      std::filesystem::last_write_time(file_, untouched);
      QuickRun run(folder_, keys);
      const double wait = delay(random);
      if (waitForFirstWrite(file_, run)) {
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
      }
      ++figures_.killsTried;
      // A run may end on its own between the wait and the kill.
      run.kill();
      if (run.signal() != SIGKILL) {
        EXPECT_EQ(run.exitCode(), 0);
      }
    }

    // content_ still holds what the file held before the killed run.
    ASSERT_EQ(std::filesystem::file_size(file_), content_.size()) << "the length changed";
    const Split split = splitOf(file_, content_, key_);
    ++figures_.filesChecked;
    ASSERT_TRUE(split.consistent) << "transformed up to byte " << split.prefix << ", but byte "
                                  << split.firstWrongByte
                                  << " after it is neither its old nor its new value";
    figures_.shortestPrefix = std::min(figures_.shortestPrefix, split.prefix);
    figures_.longestPrefix = std::max(figures_.longestPrefix, split.prefix);
    if (split.prefix == content_.size()) {
      ++figures_.wholeFileDone;
    } else if (split.prefix > 0) {
      ++figures_.killedMidTransform;
    }
    transformPrefix(content_, split.prefix, key_);

    // The second run transforms the whole file: the prefix gets its old bytes back, and the
    // rest, untouched by the killed run, is transformed now.
    completeRun();
    ASSERT_NO_FATAL_FAILURE(expectCompleteTransform())
        << "a second run did not restore the prefix of " << split.prefix << " bytes";
  }

  EXPECT_GT(figures_.killedMidTransform, 0) << "no kill landed in the middle of a transform";
  const std::string prefixes = std::to_string(figures_.shortestPrefix) + " to " +
                               std::to_string(figures_.longestPrefix) + " of " +
                               std::to_string(size) + " bytes";
  RecordProperty("file_bytes", std::to_string(size));
  RecordProperty("kills_tried", figures_.killsTried);
  RecordProperty("killed_mid_transform", figures_.killedMidTransform);
  RecordProperty("whole_file_done", figures_.wholeFileDone);
  RecordProperty("files_checked", figures_.filesChecked);
  RecordProperty("all_prefixes_valid", "yes");
  RecordProperty("prefix_lengths", prefixes);
  std::cout << "file of " << size << " bytes, a complete run " << writing
            << " s after its first write\n"
            << "kills tried: " << figures_.killsTried
            << " (mid-transform: " << figures_.killedMidTransform
            << ", whole file done: " << figures_.wholeFileDone << ")\n"
            << "files checked: " << figures_.filesChecked << ", all prefixes valid\n"
            << "prefix lengths: " << prefixes << '\n';
}

// A command-line run killed at a random moment leaves a text of which a prefix is transformed;
// --repair finds which part is still encrypted and decrypts it, byte for byte, whether the run
// was encrypting or decrypting.
TEST_P(CrashConsistency, AKilledRunOfATextIsRepairedByteForByte) {
  const std::vector<std::uint8_t> plain = proseBytes(textSize, seed);
  std::vector<std::uint8_t> encrypted = plain;
  transformPrefix(encrypted, encrypted.size(), key_);

  // How long a whole run writes, for the moments of the kills.
  write(plain);
  std::filesystem::last_write_time(file_, untouched);
  const auto start = Clock::now();
  double firstWrite = 0;
  {
    const auto run = command({"-q", "-k", keyNumber_});
    if (waitForFirstWrite(file_, *run)) firstWrite = secondsSince(start);
    run->wait();
    ASSERT_EQ(run->exitCode(), 0) << errors();
  }
  const double writing = secondsSince(start) - firstWrite;
  ASSERT_TRUE(holds(file_, encrypted));

  // Most of a run's time after its first write goes to the sync at its end: the kills come
  // early more often, until enough have landed in the middle of the writes.
  std::mt19937_64 random(seed + 1);
  std::uniform_real_distribution<double> share(0.0, 1.0);
  int killedMidTransform = 0;
  int attempts = 0;
  for (; killedMidTransform < textKills && attempts < textAttempts; ++attempts) {
    SCOPED_TRACE("kill " + std::to_string(attempts + 1));
    const bool encrypting = attempts % 2 == 0;
    write(encrypting ? plain : encrypted);
    std::filesystem::last_write_time(file_, untouched);
    {
      const auto run = command({"-q", "-k", keyNumber_});
      const double wait = writing * std::pow(share(random), 3);
      if (waitForFirstWrite(file_, *run)) {
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
      }
      run->kill();
    }
    const Split split = splitOf(file_, encrypting ? plain : encrypted, key_);
    ASSERT_TRUE(split.consistent);
    if (split.prefix > 0 && split.prefix < textSize) ++killedMidTransform;

    const auto repair = command({"--repair", "-k", keyNumber_});
    repair->wait();
    EXPECT_EQ(repair->exitCode(), 0) << errors();
    const std::string told = "killed after " + std::to_string(split.prefix) + " bytes, " +
                             (encrypting ? "encrypting" : "decrypting") + "; " + errors();
    if (holds(file_, plain)) continue;
    // A run through a mapping changes bytes, not pages, so a kill can stop it inside a page,
    // where only the text places the change: the repair says so, and it may be a byte or two
    // off there, never anywhere else.
    ASSERT_NE(split.prefix % pageBytes, 0) << told;
    ASSERT_NE(errors().find("a byte or two beside it may be wrong"), std::string::npos) << told;
    ASSERT_TRUE(holdsBesides(file_, plain, split.prefix, 2)) << told;
  }
  EXPECT_EQ(killedMidTransform, textKills) << "too few kills landed in the middle of a transform";
  std::cout << "text of " << textSize << " bytes: " << attempts << " kills, " << killedMidTransform
            << " in the middle of a transform, every file repaired\n";
}

// A crash or a power loss can leave any mix of blocks written: --repair restores the text from
// such a mix, and tells which bytes it found still encrypted.
TEST_P(CrashConsistency, BlocksMixedByACrashAreRepaired) {
  const std::vector<std::uint8_t> plain = proseBytes(8 * mebibyte + 1000, seed + 2);
  constexpr std::size_t block = std::size_t{256} << 10;
  std::vector<std::uint8_t> mixed = plain;
  std::mt19937_64 random(seed + 3);
  for (std::size_t offset = 0; offset < mixed.size(); offset += block) {
    if (random() % 2 == 0) continue;
    const std::size_t size = std::min(block, mixed.size() - offset);
    key_.apply(offset, {mixed.data() + offset, size});
  }
  write(mixed);
  const auto repair = command({"--repair", "-k", keyNumber_});
  repair->wait();
  EXPECT_EQ(repair->exitCode(), 0) << errors();
  EXPECT_TRUE(holds(file_, plain)) << errors();
  EXPECT_NE(errors().find("were still encrypted: decrypted under key " + keyNumber_),
            std::string::npos)
      << errors();
}

// Binary data gives the judge nothing to go by: the file is refused and left as it is.
TEST_P(CrashConsistency, ABinaryFileIsRefusedByARepairWithoutChange) {
  std::vector<std::uint8_t> mixed = pseudoRandomBytes(4 * mebibyte, seed + 4);
  key_.apply(0, {mixed.data(), mebibyte});
  write(mixed);
  const auto repair = command({"--repair", "-k", keyNumber_});
  repair->wait();
  EXPECT_EQ(repair->exitCode(), 1);
  EXPECT_TRUE(holds(file_, mixed));
  EXPECT_NE(errors().find("data.bin: left as it is: bytes 0 to 4194303 read as text neither"),
            std::string::npos)
      << errors();
}

INSTANTIATE_TEST_SUITE_P(
    Places, CrashConsistency,
    ::testing::Values(Place{"TemporaryFolder", std::filesystem::temp_directory_path()},
                      Place{"Tmpfs", "/dev/shm"}),
    [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varko::reliability
