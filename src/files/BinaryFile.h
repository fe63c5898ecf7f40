#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>

#include "errors/RunError.h"
#include "seams/HostFiles.h"

namespace varko {

class FileTable;
struct OpenFile;

// What a block read delivered: `count` bytes from its position on, then, when it stopped
// early, the error that the byte-wise read of the next position would have raised.
// Positions at or past the end of the file read as 0, as readByte gives them.
struct BlockRead {
  std::size_t count = 0;
  std::optional<RunError> failure;
};

// What a block write did: `count` bytes from its position on written, then, when it stopped
// early, the error that the byte-wise write of the next position raised.
struct BlockWrite {
  std::size_t count = 0;
  std::optional<RunError> failure;
};

// A file opened by its host path, or why the host refused it.
struct HostPathOpening;

// The data file, open under its number in the table, read and written at byte positions
// counted from 1. Nothing is buffered: every write has reached the file when it returns, and the
// close of a disk file returns once its bytes are on the medium.
class BinaryFile {
 public:
  static BinaryFile open(FileTable& table, std::string_view name,
                         std::source_location where = std::source_location::current());
  // Opens `path` as the host names it (none of the rules of typed names, no fallback to less
  // access) under `number`.
  static HostPathOpening openHostPath(FileTable& table, int number, const std::string& path,
                                      FileAccess access);
  // A new file under `number`, to become `path` at its close: made beside it, with the permission
  // bits of `model`, and put in place only by its own close, once its bytes are on the medium
  // (replacing a file there only with `replace`). Every other end of it removes it.
  static HostPathOpening createOutput(FileTable& table, int number, const std::string& path,
                                      BinaryFile& model, bool replace);
  // Standard output under `number` ("-"), written in turn as a device is: no positions, nothing
  // to sync, its length the bytes written to it.
  static HostPathOpening openStandardOutput(FileTable& table, int number);

  // The name the host knows the file by, relative to the folder of drive C:.
  const std::string& hostPath(std::source_location where = std::source_location::current());
  std::int64_t length(std::source_location where = std::source_location::current());
  std::uint8_t readByte(std::int64_t position,
                        std::source_location where = std::source_location::current());
  void writeByte(std::int64_t position, std::uint8_t byte,
                 std::source_location where = std::source_location::current());

  // The fast path of the transform, with the outcome of byte-wise access: a block read stops
  // at the first position whose read fails and reports that failure; a block write writes the
  // bytes before the first failing position and then raises that position's error.
  BlockRead readBlock(std::int64_t position, std::span<std::uint8_t> into,
                      std::source_location where = std::source_location::current());
  void writeBlock(std::int64_t position, std::span<const std::uint8_t> bytes,
                  std::source_location where = std::source_location::current());
  // The same, with the failure handed back instead of raised, beside how far the write got.
  BlockWrite writeBlockUntilFailure(std::int64_t position, std::span<const std::uint8_t> bytes,
                                    std::source_location where = std::source_location::current());
  // A read, `change` and a write of `size` bytes in one, made by the host where the bytes lie:
  // std::nullopt where the host does not offer that for the file (readBlock and writeBlock then
  // do the work). Else `count` bytes changed, with the error that a read of the next position
  // would have raised when the change stopped short of `size`; no room for the next byte is a
  // full medium, handed back as writeBlockUntilFailure hands it back.
  std::optional<BlockRead> changeBlock(
      std::int64_t position, std::size_t size, const InPlaceChange& change,
      std::source_location where = std::source_location::current());

  void close(std::source_location where = std::source_location::current());
  // A close whose sync is left to syncFileGroup, with the other files closed so: the file is on
  // the medium only once that has returned.
  void closeSyncingLater(std::source_location where = std::source_location::current());

 private:
  BinaryFile(FileTable& table, int number) : table_(&table), number_(number) {}
  // `file` with the handle of `opened` entered in the table, or why there is none; the handle
  // closed again when there is no room for the entry.
  static HostPathOpening entered(FileTable& table, HostResult<HostHandle> opened, OpenFile file);

  // The table entry of this file's number; 52 when the number is not open.
  OpenFile& entry(std::source_location where);
  // A full medium: 61 (57 for a device), once the file has left the table and is closed.
  RunError leaveOnAFullMedium(std::source_location where);

  FileTable* table_;
  int number_;
};

struct HostPathOpening {
  std::optional<BinaryFile> file;
  std::optional<FileCause> refusal;
};

// Brings the files closed by closeSyncingLater since the last call to the medium; a refused sync,
// which may have hit any of them, is raised as for one file.
void syncFileGroup(FileTable& table, std::source_location where = std::source_location::current());

// Closes every file still open, as BinaryFile::close does; a refused close raises its error after
// the entry has left.
void closeAllFiles(FileTable& table, std::source_location where = std::source_location::current());
// The same, going on past a refused close: each one's error is handed to `refused`, in turn.
void closeEveryFile(FileTable& table, const std::function<void(const RunError&)>& refused,
                    std::source_location where = std::source_location::current());

}  // namespace varko
