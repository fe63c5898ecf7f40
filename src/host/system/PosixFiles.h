#pragma once

#include <map>
#include <set>
#include <string>

#include "host/system/MappedWindow.h"
#include "host/system/SyncGroup.h"
#include "host/system/WriteBehind.h"
#include "seams/HostFiles.h"

namespace varko::host {

// The host file calls on a POSIX system. Drive C: is a host directory, the current directory
// when the files are made; paths are opened relative to it, so a later change of the current
// directory does not move it. Names in code page 437 become UTF-8 host names. An open file is
// locked with flock, so that two runs never work on one file; a terminal opened as a file gets
// its settings back at its close, also when a signal ends the process. Files kept in memory are
// changed in place through a mapping (MappedWindow); disk files are handed to the medium while
// they are written (WriteBehind), and the syncs of many files grouped (SyncGroup).
class PosixFiles : public HostFiles {
 public:
  PosixFiles();
  // Rooted in `rootDirectory`; std::system_error when it cannot be opened.
  explicit PosixFiles(const std::string& rootDirectory);
  ~PosixFiles() override;
  PosixFiles(const PosixFiles&) = delete;
  PosixFiles& operator=(const PosixFiles&) = delete;

  HostResult<HostHandle> open(const std::string& path, FileAccess access) override;
  HostResult<HostHandle> create(const std::string& path, FileAccess access) override;
  std::optional<FileCause> sync(HostHandle handle) override;
  std::optional<FileCause> close(HostHandle handle) override;
  std::optional<FileCause> syncLater(HostHandle handle) override;
  std::optional<FileCause> syncGroup() override;
  HostResult<std::size_t> read(HostHandle handle, std::int64_t offset,
                               std::span<std::uint8_t> into) override;
  HostResult<std::size_t> write(HostHandle handle, std::int64_t offset,
                                std::span<const std::uint8_t> bytes) override;
  std::optional<HostResult<std::size_t>> changeInPlace(HostHandle handle, std::int64_t offset,
                                                       std::size_t size,
                                                       const InPlaceChange& change) override;
  HostResult<std::int64_t> length(HostHandle handle) override;
  bool isCharacterDevice(HostHandle handle) override;
  std::optional<FileCause> setRaw(HostHandle handle) override;
  HostResult<std::string> hostNameIn(const std::string& directory,
                                     std::string_view component) override;
  HostAnswer<FileIdentity> identify(const std::string& path) override;
  HostAnswer<std::size_t> readStart(const std::string& path, std::span<std::uint8_t> into) override;
  HostResult<HostHandle> createBeside(const std::string& path, HostHandle model) override;
  std::optional<FileCause> putInPlace(HostHandle handle, const std::string& path,
                                      bool replace) override;
  HostResult<HostHandle> openStandardOutput() override;

 private:
  // A file made by createBeside and not put in place yet: its folder, open, and its name there.
  struct Unplaced {
    int directory;
    std::string name;
  };

  // The cause of a failed open or create of `path`, from errno.
  FileCause causeOfOpening(int error, const std::string& path) const;
  HostResult<HostHandle> opened(int fd, const std::string& path);
  HostResult<std::string> exactNameIn(const std::string& directory, std::string name) const;

  int root_;
  MappedWindow window_;
  WriteBehind writeBehind_;
  SyncGroup group_;
  std::map<HostHandle, Unplaced> unplaced_;
  // Handles written in turn, without positions.
  std::set<HostHandle> streams_;
};

}  // namespace varko::host
