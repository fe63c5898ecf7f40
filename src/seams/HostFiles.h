#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varko {

// Why the host refused a file call, in the terms that decide the error of the run.
enum class FileCause {
  FileMissing,
  DirectoryMissing,
  LackOfAccess,
  SharingViolation,
  LockViolation,
  NoDirectoryEntry,
  NoFreeHandle,
  // (creating) an entry of that name is there already, a symbolic link perhaps, even one that
  // leads nowhere
  EntryExists,
  // (syncing) the medium had no room for bytes that writes had already taken
  MediumFull,
  WriteProtected,
  UnknownUnit,
  OutOfPaper,
  WriteFault,
  DriveNotReady,
  UnknownMedium,
  DeviceNotReady,
  HardwareFailure,
  Other,
};

enum class FileAccess { ReadWrite, WriteOnly, ReadOnly };

// The host's number of an open file.
using HostHandle = int;

// A value, or the cause of the refusal that prevented it.
template <typename T>
struct HostResult {
  T value{};
  std::optional<FileCause> failure;

  bool ok() const { return !failure; }
};

// A file as the host identifies it: two names with the same device and inode are one file.
struct FileIdentity {
  enum class Kind { RegularFile, Directory, Other };

  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  Kind kind = Kind::Other;

  bool sameFileAs(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
};

// A value of one of the command line's calls, or the refusal in the system's own words ("No such
// file or directory"), which the command line reports as they are.
template <typename T>
struct HostAnswer {
  T value{};
  std::optional<std::string> refusal;

  bool ok() const { return !refusal; }
};

// A change of a file's bytes where they lie, told the offset of the first one. The host may end
// it at any byte (a page that cannot be reached), so it holds nothing that would need undoing.
class InPlaceChange {
 public:
  virtual void apply(std::int64_t offset, std::span<std::uint8_t> bytes) const = 0;

 protected:
  ~InPlaceChange() = default;
};

// The host file calls that the file service makes, so that tests can stand in for the host.
//
// Paths are host paths relative to the root of drive C:, their components joined by "/" ("" is
// the root itself); a closing "/" names a folder. Components come from `hostNameIn`, which turns a
// component of a prepared path (upper-case, code page 437) into the name of the host entry it
// denotes.
class HostFiles {
 public:
  virtual ~HostFiles() = default;

  // Opens an existing file, a final symbolic link followed, and locks it for this open alone
  // without waiting: a file that another open holds locked is refused as a sharing violation. A
  // directory is refused for lack of access.
  virtual HostResult<HostHandle> open(const std::string& path, FileAccess access) = 0;
  // Creates a missing file of length 0 and opens it with `access`, locked as `open` locks: the
  // handle is the new file's own, so whatever takes the name afterwards is never reached through
  // it. Whatever is there under the name already is neither followed nor replaced:
  // FileCause::EntryExists.
  virtual HostResult<HostHandle> create(const std::string& path, FileAccess access) = 0;
  // Hands the bytes written so far to the medium and waits until they are there. A device that
  // keeps nothing has nothing to sync.
  virtual std::optional<FileCause> sync(HostHandle handle) = 0;
  // Gives back what the open changed (a terminal's settings) and releases the handle.
  virtual std::optional<FileCause> close(HostHandle handle) = 0;
  // A sync left to syncGroup, which brings the data of several files to the medium at once. A
  // host without groups syncs the file here.
  virtual std::optional<FileCause> syncLater(HostHandle handle) { return sync(handle); }
  // Waits until the data of every file handed to syncLater since the last call is on the
  // medium, closed or not; a failure may have hit any of them.
  virtual std::optional<FileCause> syncGroup() { return std::nullopt; }

  // Positioned transfers from `offset` (0 is the first byte), which leave no file pointer
  // behind; a device without positions ignores the offset. The value is the count transferred:
  // a read of 0 bytes is the end of the file, a write of 0 bytes a full medium.
  virtual HostResult<std::size_t> read(HostHandle handle, std::int64_t offset,
                                       std::span<std::uint8_t> into) = 0;
  virtual HostResult<std::size_t> write(HostHandle handle, std::int64_t offset,
                                        std::span<const std::uint8_t> bytes) = 0;

  // Changes the `size` bytes from `offset` in the host's own copy of the file, front to back, one
  // copy fewer than a read and a write: where the host finds that faster for the file, and
  // std::nullopt where it does not (read and write then do the work). The value is the count
  // changed; when it falls short, the failure says why the next byte could not be reached (the
  // file shortened meanwhile, no room on the medium: FileCause::MediumFull, a failing medium),
  // and the bytes from there on are as they were.
  virtual std::optional<HostResult<std::size_t>> changeInPlace(HostHandle, std::int64_t,
                                                               std::size_t, const InPlaceChange&) {
    return std::nullopt;
  }

  virtual HostResult<std::int64_t> length(HostHandle handle) = 0;
  virtual bool isCharacterDevice(HostHandle handle) = 0;
  // Transfers without any translation of characters, until the close.
  virtual std::optional<FileCause> setRaw(HostHandle handle) = 0;

  // The name under which `component` is found in the host directory `directory`: the entry
  // spelt exactly so, else the one entry spelt so without regard to the case of a to z, else
  // (no entry, or no such directory) the component itself in the host's encoding. Several
  // entries that differ only in case, none of them exact, are a refusal (FileCause::Other). In a
  // directory that cannot be listed only the exact spelling can be found; when there is no
  // entry of that spelling, that is a refusal (FileCause::Other) too: nothing is guessed.
  virtual HostResult<std::string> hostNameIn(const std::string& directory,
                                             std::string_view component) = 0;

  // The command line's calls, on host paths as given (a final symbolic link followed): what
  // `path` is; and up to `into.size()` bytes from its start, read without a lock and without
  // waiting for a writer (the count read).
  virtual HostAnswer<FileIdentity> identify(const std::string& path) = 0;
  virtual HostAnswer<std::size_t> readStart(const std::string& path,
                                            std::span<std::uint8_t> into) = 0;
  // The command line's new files. `createBeside` makes an empty file in the folder of `path`,
  // under a name of its own, exclusively, opened for reading and writing and locked; its
  // permission bits are those of the open file `model` that the process's file mode mask lets
  // through. `putInPlace` then gives that file the name `path` (as given to createBeside) in one
  // step and hands the folder's entry to the medium; what is there under `path` is replaced only
  // with `replace`, else FileCause::EntryExists. Closed before that (or ended by a signal), the
  // file is removed: it never shows under `path` unfinished.
  virtual HostResult<HostHandle> createBeside(const std::string& path, HostHandle model) = 0;
  virtual std::optional<FileCause> putInPlace(HostHandle handle, const std::string& path,
                                              bool replace) = 0;
  // Standard output, for bytes written in turn: a handle of its own, not locked; each write goes
  // after the one before whatever its offset, nothing is synced, and a reader that has gone makes
  // a refused write, never the end of the process.
  virtual HostResult<HostHandle> openStandardOutput() = 0;
};

}  // namespace varko
