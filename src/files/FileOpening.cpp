#include "files/FileOpening.h"

#include <array>
#include <optional>

#include "files/FileErrors.h"
#include "files/HostPath.h"

namespace varko {
namespace {

constexpr std::array<FileAccess, 3> accessesInTurn = {FileAccess::ReadWrite, FileAccess::WriteOnly,
                                                      FileAccess::ReadOnly};

// The refusals that the open answers by asking for less access.
bool isAccessRefusal(FileCause cause) {
  return cause == FileCause::LackOfAccess || cause == FileCause::SharingViolation ||
         cause == FileCause::LockViolation;
}

ErrorNumber creationError(FileCause cause) {
  if (const auto error = hardwareError(cause)) return *error;
  switch (cause) {
    case FileCause::FileMissing:
      return ErrorNumber::FileNotFound;
    case FileCause::NoDirectoryEntry:
      return ErrorNumber::TooManyFiles;
    default:
      return ErrorNumber::PathFileAccessError;
  }
}

// Creates the missing file empty, opened with `access` and used through that handle from then
// on: a name is a question asked once, and a symbolic link put in its place meanwhile leads the
// run nowhere. When something appeared under the name first (a file another program made, a
// symbolic link), there is no handle, and the open again judges what is there: a creation never
// goes through a link, nor replaces anything.
std::optional<HostHandle> createEmpty(HostFiles& host, const std::string& path, FileAccess access,
                                      std::source_location where) {
  const HostResult<HostHandle> created = host.create(path, access);
  if (created.failure == FileCause::EntryExists) return std::nullopt;
  if (!created.ok()) raise(creationError(*created.failure), where);
  return created.value;
}

}  // namespace

OpenedPath openPreparedPath(HostFiles& host, std::string_view preparedPath,
                            std::source_location where) {
  const HostResult<std::string> path = hostPathOf(host, preparedPath);
  if (!path.ok()) raise(ErrorNumber::PathFileAccessError, where);

  // Once a creation has found something under the name, its absence or that of its directory is
  // no longer a question of the name.
  bool entryAppeared = false;
  std::size_t attempt = 0;
  for (;;) {
    const FileAccess access = accessesInTurn[attempt];
    const HostResult<HostHandle> opened = host.open(path.value, access);
    if (opened.ok()) return {opened.value, access, path.value};
    const FileCause cause = *opened.failure;
    if (isAccessRefusal(cause)) {
      if (++attempt < accessesInTurn.size()) continue;
      raise(cause == FileCause::LackOfAccess ? ErrorNumber::PathFileAccessError
                                             : ErrorNumber::PermissionDenied,
            where);
    }
    if (cause == FileCause::DirectoryMissing) {
      raise(entryAppeared ? ErrorNumber::PathFileAccessError : ErrorNumber::PathNotFound, where);
    }
    if (cause == FileCause::FileMissing) {
      if (entryAppeared) raise(ErrorNumber::FileNotFound, where);
      if (const auto handle = createEmpty(host, path.value, access, where)) {
        return {*handle, access, path.value};
      }
      entryAppeared = true;
      continue;
    }
    raise(hardwareError(cause).value_or(ErrorNumber::PathFileAccessError), where);
  }
}

}  // namespace varko
