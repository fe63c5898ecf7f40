#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

namespace varko::bench {

// The measured file of `size` bytes and the empty one, in the bench's folder, removed again
// when this goes. The measured file is in the page cache with every page clean, as a file that
// has just been written out and read.
class BenchFiles {
 public:
  BenchFiles(const std::filesystem::path& folder, std::int64_t size);
  ~BenchFiles();
  BenchFiles(const BenchFiles&) = delete;
  BenchFiles& operator=(const BenchFiles&) = delete;

  // Writes the measured file's changed pages out, so that the next run finds it as the first
  // did (on a tmpfs there is nothing to write).
  void settle() const;

  // The file's first bytes, to see that a run changed it.
  using Head = std::array<std::uint8_t, 4096>;
  Head head() const;

 private:
  std::filesystem::path data_;
  std::filesystem::path empty_;
  int fd_ = -1;
};

}  // namespace varko::bench
