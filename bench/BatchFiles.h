#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace varko::bench {

// How many files a batch holds, and the range of their sizes in bytes.
struct BatchShape {
  int count;
  std::int64_t smallest;
  std::int64_t largest;
};

// A folder of small files in the bench's folder, their sizes spread evenly on a log scale over
// the shape's range, written out to the disk; removed again when this goes (a signal that ends
// the bench leaves them, a few dozen megabytes).
class BatchFiles {
 public:
  BatchFiles(const std::filesystem::path& folder, const BatchShape& shape);
  ~BatchFiles();
  BatchFiles(const BatchFiles&) = delete;
  BatchFiles& operator=(const BatchFiles&) = delete;

  // The files' names relative to the bench's folder.
  const std::vector<std::string>& names() const { return names_; }
  std::int64_t bytes() const { return bytes_; }

  // Writes their file system's changed pages out, so that the next run finds the files as the
  // first did.
  void settle() const;

  // The first file's first bytes, to see that a run changed it.
  using Head = std::array<std::uint8_t, 64>;
  Head head() const;

 private:
  std::filesystem::path folder_;
  std::vector<std::string> names_;
  std::int64_t bytes_ = 0;
};

}  // namespace varko::bench
