/*
 * Creates a data file of a given size and an empty one, and keeps the data file's descriptor open
 * until the destructor. settle() and head() work through that descriptor, so they follow the file
 * created here while other processes change it in place. The constructor ends with settle(), so
 * the first run starts with the fill already written out.
 */
#include "BenchFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <system_error>
#include <vector>

#include "ScratchFolder.h"

namespace varko::bench {
namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

constexpr std::size_t fillBlockSize = std::size_t{1} << 20;

// Varied bytes (xorshift64); the same block is written again and again.
void fillVaried(std::span<std::uint8_t> bytes) {
  // The start must not be zero, or xorshift would give only zeros.
  std::uint64_t x = 0x9E3779B97F4A7C15u;
  for (auto& byte : bytes) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    byte = static_cast<std::uint8_t>(x);
  }
}

}  // namespace

BenchFiles::BenchFiles(const std::filesystem::path& folder, std::int64_t size)
    : data_(folder / dataFileName), empty_(folder / emptyFileName) {
  const int empty = ::open(empty_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (empty < 0) fail("create " + empty_.string());
  ::close(empty);
  fd_ = ::open(data_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd_ < 0) fail("create " + data_.string());

  std::vector<std::uint8_t> block(fillBlockSize);
  fillVaried(block);
  // A size of 0 writes nothing; 2.5 MiB takes two full blocks and one of 524288 bytes.
  for (std::int64_t offset = 0; offset < size; offset += fillBlockSize) {
    const auto count =
        static_cast<std::size_t>(std::min<std::int64_t>(size - offset, fillBlockSize));
    if (pwrite(fd_, block.data(), count, offset) != static_cast<ssize_t>(count)) {
      fail("write " + data_.string());
    }
  }
  settle();
}

BenchFiles::~BenchFiles() {
  ::close(fd_);
  unlink(data_.c_str());
  unlink(empty_.c_str());
}

void BenchFiles::settle() const {
  // Acts on the file, not just this descriptor's writes, so pages changed by another process go
  // out too.
  if (fdatasync(fd_) != 0) fail("fdatasync " + data_.string());
}

BenchFiles::Head BenchFiles::head() const {
  Head bytes{};
  if (pread(fd_, bytes.data(), bytes.size(), 0) < 0) fail("read " + data_.string());
  return bytes;
}

}  // namespace varko::bench
