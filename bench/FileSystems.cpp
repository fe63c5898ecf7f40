/*
 * Chooses where the bench measures and reads what the kernel tells of those places. benchPlaces()
 * looks for a tmpfs by the magic number from statfs, and fileSystemName() turns the same number
 * into text. Nothing is mounted here: a place only carries the request. availableMemory() stands
 * apart and parses /proc/meminfo.
 */
#include "FileSystems.h"

#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

namespace varko::bench {
namespace {

struct FileSystemKind {
  std::uint64_t magic;
  const char* name;
};

// ext2, ext3 and ext4 share one number.
constexpr auto fileSystemKinds = std::to_array<FileSystemKind>({
    {0xEF53, "ext4"},
    {0x01021994, "tmpfs"},
    {0x58465342, "xfs"},
    {0x9123683E, "btrfs"},
    {0x794C7630, "overlayfs"},
    {0x2FC12FC1, "zfs"},
    {0x6969, "nfs"},
    {0xF2F52010, "f2fs"},
});

constexpr std::uint64_t tmpfsMagic = 0x01021994;

std::uint64_t magicOf(const std::filesystem::path& path) {
  struct statfs status {};
  // Zero matches no entry in the table, so a path that statfs rejects counts as no tmpfs and is
  // named "file system 0x0".
  if (statfs(path.c_str(), &status) != 0) return 0;
  return static_cast<std::uint64_t>(status.f_type);
}

bool isTmpfs(const std::filesystem::path& path) {
  return magicOf(path) == tmpfsMagic;
}

}  // namespace

std::vector<Place> benchPlaces(std::vector<std::string>& notes) {
  const std::filesystem::path temporary = std::filesystem::temp_directory_path();
  const std::filesystem::path shm = "/dev/shm";
  std::vector<Place> places;
  // This is the one case without a disk place, so targets for the disk go unjudged.
  if (isTmpfs(temporary)) {
    places.push_back({"temporary folder, a tmpfs", temporary, false, true});
    return places;
  }
  if (isTmpfs(shm) && access(shm.c_str(), W_OK) == 0) {
    places.push_back({"tmpfs at hand", shm, false, true});
  } else if (geteuid() == 0) {
    places.push_back({"tmpfs mounted for the bench", temporary, true, true});
  } else {
    notes.push_back("no tmpfs: /dev/shm is missing or not writable and mounting one needs root");
  }
  places.push_back({"temporary folder", temporary, false, false});
  return places;
}

std::string fileSystemName(const std::filesystem::path& path) {
  const std::uint64_t magic = magicOf(path);
  const auto kind = std::find_if(fileSystemKinds.begin(), fileSystemKinds.end(),
                                 [magic](const FileSystemKind& k) { return k.magic == magic; });
  if (kind != fileSystemKinds.end()) return kind->name;
  char hex[32];
  std::snprintf(hex, sizeof hex, "file system 0x%llx", static_cast<unsigned long long>(magic));
  return hex;
}

std::uint64_t availableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    unsigned long long kibibytes = 0;
    // Other labels convert nothing and are passed over; "MemAvailable: 2048 kB" gives 2097152
    // bytes.
    if (std::sscanf(line.c_str(), "MemAvailable: %llu kB", &kibibytes) == 1) {
      return kibibytes * 1024;
    }
  }
  // Zero means no estimate was found; a caller comparing it with a needed size then sees too
  // little memory.
  return 0;
}

}  // namespace varko::bench
