/*
 * Gives tests temporary directories that last as long as their object, and small helpers that
 * list, read and write files whole. Creating a directory and reading or writing a file throw on
 * failure, while clean-up stays silent.
 */
#include "support/pty/ScratchDirectory.h"

#include <stdlib.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace varko::e2e {

ScratchDirectory::ScratchDirectory(const std::filesystem::path& parent) {
  // mkdtemp replaces the six X's in place, so the string must be writable and afterwards holds the
  // real path.
  std::string pattern = (parent / "varko-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::optional<std::filesystem::path> tmpfsFolder() {
  constexpr long tmpfsMagic = 0x01021994;
  const std::filesystem::path folder = "/dev/shm";
  struct statfs status {};
  // The folder may exist on another kind of file system, so its type is checked as well as write
  // access.
  if (statfs(folder.c_str(), &status) != 0 || status.f_type != tmpfsMagic ||
      access(folder.c_str(), W_OK) != 0) {
    return std::nullopt;
  }
  return folder;
}

std::vector<std::string> namesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace varko::e2e
