#pragma once

#include <filesystem>

namespace varko::bench {

// The two files that the bench puts in its folder: the file that is measured and an empty
// one, whose run costs what the dialogue costs without the transform.
inline constexpr const char* dataFileName = "bench.dat";
inline constexpr const char* emptyFileName = "empty.dat";

// A folder of the bench's own, removed at the end with the bench's files in it, also when a
// signal ends the bench: gibibytes are too much to leave behind. Optionally a tmpfs of its own
// is mounted on it (root only). One at a time.
class ScratchFolder {
 public:
  ScratchFolder(const std::filesystem::path& parent, bool mountTmpfs);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace varko::bench
