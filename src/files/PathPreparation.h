#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "errors/ErrorNumber.h"

namespace varko {

// A drive that names may refer to, with its current directory: components separated by "\",
// without a leading or closing "\", empty for the root.
struct Drive {
  char letter;
  std::string_view currentDirectory;
};

struct DriveLayout {
  char currentDrive;
  std::span<const Drive> drives;
};

// The full path of a typed name ("C:\DIR\NAME.EXT"), or the error number that refuses it.
struct PreparedPath {
  std::string path;
  std::optional<ErrorNumber> error;

  bool ok() const { return !error; }
};

// A path's components are separated by "\" or "/".
constexpr bool isPathSeparator(char c) {
  return c == '\\' || c == '/';
}

// Longest prepared path, drive and current directory included.
inline constexpr std::size_t maximumPathLength = 129;

// Turns a typed file name into the full path that is opened: drive, current directory,
// upper-cased components, "." and ".." resolved, names cut to eight characters and extensions
// to three. Refuses names that break the naming rules (64) or name a missing drive (68).
PreparedPath preparePath(std::string_view name, const DriveLayout& layout);

}  // namespace varko
