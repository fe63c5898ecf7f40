#pragma once

#include <source_location>
#include <string>
#include <string_view>

#include "seams/HostFiles.h"

namespace varko {

// A path open on the host, with the access that was granted and the host path it led to.
struct OpenedPath {
  HostHandle handle;
  FileAccess access;
  std::string hostPath;
};

// Opens a prepared path for reading and writing. A file that does not exist is created empty,
// and the handle of the creation is the one used; an open refused for lack of access is tried
// again for writing only, then for reading only. Every other refusal raises its RunError at
// `where`.
OpenedPath openPreparedPath(HostFiles& host, std::string_view preparedPath,
                            std::source_location where);

}  // namespace varko
