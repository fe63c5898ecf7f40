/*
 * Fills a subfolder with pseudo-random files and deletes it when the object goes. The constructor
 * picks a size for each index, writes the file, records its name and adds to the byte total, then
 * syncs. Names are relative to the caller's folder, so head() joins them to the parent of folder_,
 * not to folder_ itself.
 */
#include "BatchFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace varko::bench {
namespace {

constexpr const char* batchFolderName = "batch";

[[noreturn]] void fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// The golden ratio's fractional steps cover [0, 1) evenly in any prefix.
double evenlySpread(int index) {
  constexpr double step = 0.6180339887498949;
  return std::fmod(index * step, 1.0);
}

void writeFile(const std::filesystem::path& path, std::int64_t size, std::uint64_t seed) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // Xorshift never leaves a zero state, so the low bit is set to keep the bytes from all being
  // zero.
  std::uint64_t x = seed | 1;
  for (auto& byte : bytes) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    byte = static_cast<std::uint8_t>(x);
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) fail("create " + path.string());
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(size);
  ::close(fd);
  if (!written) fail("write " + path.string());
}

}  // namespace

BatchFiles::BatchFiles(const std::filesystem::path& folder, const BatchShape& shape)
    : folder_(folder / batchFolderName) {
  std::filesystem::create_directory(folder_);
  const double range = std::log(static_cast<double>(shape.largest) / shape.smallest);
  for (int i = 0; i < shape.count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s/f%05d", batchFolderName, i);
    // For sizes from 200 to 40000, index 0 gives 200 bytes and index 1 about 5286, since exp(5.298
    // * 0.618) is about 26.4.
    const auto size = static_cast<std::int64_t>(shape.smallest * std::exp(range * evenlySpread(i)));
    writeFile(folder / name, size, 0x9E3779B97F4A7C15u * static_cast<std::uint64_t>(i + 1));
    names_.emplace_back(name);
    bytes_ += size;
  }
  settle();
}

BatchFiles::~BatchFiles() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

void BatchFiles::settle() const {
  // syncfs takes any descriptor on the file system, so one call on the folder covers all the
  // files.
  const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail("open " + folder_.string());
  const bool synced = syncfs(fd) == 0;
  ::close(fd);
  if (!synced) fail("syncfs " + folder_.string());
}

BatchFiles::Head BatchFiles::head() const {
  // A file shorter than the array leaves zeros at its end; names_ must not be empty.
  Head bytes{};
  const int fd = ::open((folder_.parent_path() / names_.front()).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("open " + names_.front());
  const bool read = ::read(fd, bytes.data(), bytes.size()) >= 0;
  ::close(fd);
  if (!read) fail("read " + names_.front());
  return bytes;
}

}  // namespace varko::bench
