// Throughput of transformFile on a file in the page cache, against a plain pass that reads and
// writes the same blocks in place and syncs them to the disk at its end, as the transform does;
// the process's peak memory; and the key bytes on their own.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/AlignedBuffer.h"
#include "cipher/KeyBytes.h"
#include "cipher/Keystream.h"
#include "cipher/PasswordTransform.h"
#include "files/BinaryFile.h"
#include "files/FileTable.h"
#include "host/system/PosixFiles.h"
#include "seams/StopRequests.h"

namespace {

constexpr std::int64_t fileSize = std::int64_t{1} << 30;
constexpr std::size_t blockSize = varko::transformBlockSize;
constexpr int rounds = 7;
constexpr const char* fileName = "BENCH.DAT";

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Whole-block transfers; a short one is as much a failure here as a refused one.
void readAt(int fd, std::uint8_t* into, std::size_t size, std::int64_t offset) {
  if (pread(fd, into, size, offset) != static_cast<ssize_t>(size)) fail("pread");
}

void writeAt(int fd, const std::uint8_t* bytes, std::size_t size, std::int64_t offset) {
  if (pwrite(fd, bytes, size, offset) != static_cast<ssize_t>(size)) fail("pwrite");
}

double megabytesPerSecond(std::int64_t bytes, double seconds) {
  return bytes / seconds / 1e6;
}

// What an interrupted run still removes: a gibibyte is too much to leave behind.
char fileOnSignal[4096];
char directoryOnSignal[4096];

void removeAndExit(int signal) {
  unlink(fileOnSignal);
  rmdir(directoryOnSignal);
  _exit(128 + signal);
}

// A directory of its own under the temporary directory, with the bench file in it, removed
// again at the end.
class BenchFile {
 public:
  BenchFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varko-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp");
    directory_ = pattern;
    path_ = directory_ + "/" + fileName;
    path_.copy(fileOnSignal, sizeof fileOnSignal - 1);
    directory_.copy(directoryOnSignal, sizeof directoryOnSignal - 1);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, removeAndExit);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0) fail("open");
  }
  ~BenchFile() {
    close(fd_);
    unlink(path_.c_str());
    rmdir(directory_.c_str());
  }
  BenchFile(const BenchFile&) = delete;
  BenchFile& operator=(const BenchFile&) = delete;

  const std::string& directory() const { return directory_; }
  int fd() const { return fd_; }

 private:
  std::string directory_;
  std::string path_;
  int fd_ = -1;
};

// Fills the file with varied bytes, writes them out and reads the file once: it is in the page
// cache, every page clean, like a file that has just been read.
void prepare(const BenchFile& file) {
  std::vector<std::uint8_t> block(blockSize);
  std::uint64_t x = 0x9E3779B97F4A7C15u;
  for (std::int64_t offset = 0; offset < fileSize; offset += blockSize) {
    for (auto& byte : block) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      byte = static_cast<std::uint8_t>(x);
    }
    writeAt(file.fd(), block.data(), block.size(), offset);
  }
  if (fsync(file.fd()) != 0) fail("fsync");
  for (std::int64_t offset = 0; offset < fileSize; offset += blockSize) {
    readAt(file.fd(), block.data(), block.size(), offset);
  }
}

double plainPass(const BenchFile& file) {
  const varko::AlignedBuffer block(blockSize);
  const auto start = Clock::now();
  for (std::int64_t offset = 0; offset < fileSize; offset += blockSize) {
    readAt(file.fd(), block.data(), blockSize, offset);
    writeAt(file.fd(), block.data(), blockSize, offset);
  }
  // As the transform's close does: the data is on the disk when the pass ends.
  if (fdatasync(file.fd()) != 0) fail("fdatasync");
  return secondsSince(start);
}

// The benchmark keeps its own signal handling (it removes its file); nothing asks to stop.
class NoStops final : public varko::StopRequests {
 public:
  void hold(std::string_view, std::int64_t) override {}
  bool stopHere(std::int64_t) override { return false; }
  void release() override {}
  void abandon() override {}
};

double transformPass(const BenchFile& file) {
  varko::host::PosixFiles host(file.directory());
  varko::FileTable table(host);
  const auto start = Clock::now();
  varko::BinaryFile data = varko::BinaryFile::open(table, fileName);
  NoStops stops;
  varko::transformFile(data, varko::keyNumberOf("benchmark"), stops);
  return secondsSince(start);
}

// A whole period of key bytes, generated step by step.
double fillKeyBytesPass() {
  std::vector<std::uint8_t> bytes(varko::Keystream::period);
  varko::Keystream generator;
  double best = 1e9;
  for (int round = 0; round < 10; ++round) {
    const auto start = Clock::now();
    generator.fillKeyBytes(bytes);
    best = std::min(best, secondsSince(start));
  }
  return best;
}

// The transform's own work without the file: key bytes xored into one block, a gibibyte's worth.
double keyBytesPass() {
  const varko::KeyBytes keyBytes(varko::Keystream{}, fileSize);
  std::vector<std::uint8_t> block(blockSize);
  double best = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const auto start = Clock::now();
    for (std::int64_t offset = 0; offset < fileSize; offset += blockSize) {
      keyBytes.xorInto(offset, block);
    }
    best = std::min(best, secondsSince(start));
  }
  return best;
}

double peakMebibytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kibibytes on Linux
}

}  // namespace

int main() {
  try {
    BenchFile file;
    std::printf("file of %lld MiB in %s, blocks of %zu KiB, best of %d rounds\n",
                static_cast<long long>(fileSize >> 20), file.directory().c_str(), blockSize >> 10,
                rounds);
    prepare(file);

    // Taken in turns, so that a change of the machine's load meets both alike.
    double plain = 1e9;
    double transform = 1e9;
    for (int round = 0; round < rounds; ++round) {
      plain = std::min(plain, plainPass(file));
      transform = std::min(transform, transformPass(file));
    }
    const double peak = peakMebibytes();

    std::printf("  plain pread+pwrite pass  %8.0f MB/s\n", megabytesPerSecond(fileSize, plain));
    std::printf("  transformFile            %8.0f MB/s\n", megabytesPerSecond(fileSize, transform));
    std::printf("  time ratio               %8.2f     (target <= 1.25)\n", transform / plain);
    std::printf("  peak memory              %8.1f MiB (target <= 64)\n", peak);
    std::printf("  key bytes xored, memory  %8.0f MB/s\n",
                megabytesPerSecond(fileSize, keyBytesPass()));
    std::printf("  fillKeyBytes, 16 MiB     %8.0f MB/s\n",
                megabytesPerSecond(varko::Keystream::period, fillKeyBytesPass()));
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "varko_bench: %s\n", error.what());
    return 1;
  }
}
