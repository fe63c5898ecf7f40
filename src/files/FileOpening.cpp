#include "files/FileOpening.h"

#include <array>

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

// Creates the missing file empty; the new file is closed again at once. Whatever appeared under
// the name meanwhile (a file another program made, a symbolic link) is left for the open again to
// judge: a creation never goes through a link, nor replaces anything.
void createEmpty(HostFiles& host, const std::string& path, std::source_location where) {
  const HostResult<HostHandle> created = host.create(path);
  if (created.failure == FileCause::EntryExists) return;
  if (!created.ok()) raise(creationError(*created.failure), where);
  if (const auto refused = host.close(created.value)) raise(transferError(*refused, false), where);
}

}  // namespace

OpenedPath openPreparedPath(HostFiles& host, std::string_view preparedPath,
                            std::source_location where) {
  const HostResult<std::string> path = hostPathOf(host, preparedPath);
  if (!path.ok()) raise(ErrorNumber::PathFileAccessError, where);

  // After the file has been created, its absence or that of its directory is no longer a
  // question of the name.
  bool created = false;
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
      raise(created ? ErrorNumber::PathFileAccessError : ErrorNumber::PathNotFound, where);
    }
    if (cause == FileCause::FileMissing) {
      if (created) raise(ErrorNumber::FileNotFound, where);
      createEmpty(host, path.value, where);
      created = true;
      continue;
    }
    raise(hardwareError(cause).value_or(ErrorNumber::PathFileAccessError), where);
  }
}

}  // namespace varko
