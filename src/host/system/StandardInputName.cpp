/*
 * Finds the path through the /proc link of descriptor 0, then confirms it by comparing device and
 * inode.
 */
#include "host/system/StandardInputName.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace varko::host {

std::optional<std::string> standardInputFileName() {
  struct stat input {};
  if (fstat(STDIN_FILENO, &input) != 0 || !S_ISREG(input.st_mode)) return std::nullopt;
  std::array<char, 4096> path{};
  const ssize_t size = readlink("/proc/self/fd/0", path.data(), path.size());
  // A result that fills the buffer may be cut short, since readlink truncates silently.
  if (size <= 0 || static_cast<std::size_t>(size) >= path.size()) return std::nullopt;
  const std::string name(path.data(), static_cast<std::size_t>(size));
  struct stat named {};
  // Another file may have taken the path since it was opened.
  if (stat(name.c_str(), &named) != 0 || named.st_dev != input.st_dev ||
      named.st_ino != input.st_ino) {
    return std::nullopt;
  }
  return name;
}

}  // namespace varko::host
