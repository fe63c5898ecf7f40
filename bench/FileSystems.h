#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace varko::bench {

// A file system to measure on.
struct Place {
  std::string label;
  std::filesystem::path parent;  // where the bench's folder goes
  bool mountTmpfs = false;       // a tmpfs of the bench's own is mounted on that folder
  bool tmpfs = false;
};

// The temporary folder's file system and a tmpfs: the temporary folder itself when it is one,
// else /dev/shm, else one mounted for the bench when it runs as root. The tmpfs comes first.
// `notes` says why there is none.
std::vector<Place> benchPlaces(std::vector<std::string>& notes);

// The file system's usual name ("ext4", "tmpfs", ...), or its magic number.
std::string fileSystemName(const std::filesystem::path& path);

// The memory that can be had without swapping, from the kernel's estimate.
std::uint64_t availableMemory();

}  // namespace varko::bench
