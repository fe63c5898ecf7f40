#include "files/BinaryFile.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>

#include "files/DeviceNames.h"
#include "files/FileErrors.h"
#include "files/FileOpening.h"
#include "files/FileTable.h"
#include "files/PathPreparation.h"

namespace varko {
namespace {

// The data file's number: the system opens one file only.
constexpr int dataFileNumber = 1;

// Drive C: stands for the directory the program was started in; its current directory is its
// root. There is no other drive.
constexpr std::array<Drive, 1> hostDrives = {{{'C', ""}}};
constexpr DriveLayout hostDriveLayout{'C', hostDrives};

// The host offset of a position, checked so that a transfer of `size` bytes from it stays
// within the positions that can be counted.
std::optional<std::int64_t> offsetOf(std::int64_t position, std::size_t size) {
  if (position < 1) return std::nullopt;
  const std::int64_t offset = position - 1;
  if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() - offset)) {
    return std::nullopt;
  }
  return offset;
}

// A disk file's bytes are on the medium before it is closed: a run that ends well has its data
// on the disk, not only in the host's cache. A refused sync is raised like a refused write, once
// the file is closed all the same.
// With `later`, the sync is syncFileGroup's.
void closeLeaving(HostFiles& host, const OpenFile& file, std::source_location where,
                  bool later = false) {
  std::optional<FileCause> unsynced;
  if (!file.characterDevice)
    unsynced = later ? host.syncLater(file.handle) : host.sync(file.handle);
  // A new file goes where it is to be only once it is on the medium; else its close removes it.
  std::optional<FileCause> unplaced;
  if (file.destination && !unsynced) {
    unplaced = host.putInPlace(file.handle, file.destination->path, file.destination->replace);
  }
  const std::optional<FileCause> refused = host.close(file.handle);
  if (unsynced) raise(syncError(*unsynced), where);
  if (unplaced == FileCause::EntryExists) raise(ErrorNumber::FileAlreadyExists, where);
  if (unplaced) raise(syncError(*unplaced), where);
  if (refused) raise(transferError(*refused, file.characterDevice), where);
}

// How the ends of a run close a file: a new one is unfinished and goes, unsynced.
void closeAtTheEnd(HostFiles& host, const OpenFile& file, std::source_location where) {
  if (file.destination) {
    host.close(file.handle);
  } else {
    closeLeaving(host, file, where);
  }
}

}  // namespace

BinaryFile BinaryFile::open(FileTable& table, std::string_view name, std::source_location where) {
  if (name.empty()) raise(ErrorNumber::BadFileNameOrNumber, where);
  const std::optional<ErrorNumber> deviceError = deviceRefusal(name);
  PreparedPath prepared;
  if (!deviceError) {
    prepared = preparePath(name, hostDriveLayout);
    if (!prepared.ok()) raise(*prepared.error, where);
  }
  if (table.isOpen(dataFileNumber)) raise(ErrorNumber::FileAlreadyOpen, where);
  if (deviceError) raise(*deviceError, where);

  HostFiles& host = table.host();
  const OpenedPath opened = openPreparedPath(host, prepared.path, where);
  try {
    table.enter({dataFileNumber,
                 opened.access,
                 opened.handle,
                 false,
                 0,
                 prepared.path,
                 opened.hostPath,
                 {}});
  } catch (const std::bad_alloc&) {
    host.close(opened.handle);
    raise(ErrorNumber::OutOfMemory, where);
  }
  if (host.isCharacterDevice(opened.handle)) {
    table.find(dataFileNumber)->characterDevice = true;
    if (const auto refused = host.setRaw(opened.handle)) {
      table.leave(dataFileNumber);
      host.close(opened.handle);
      raise(hardwareError(*refused).value_or(ErrorNumber::DeviceIoError), where);
    }
  }
  return BinaryFile(table, dataFileNumber);
}

HostPathOpening BinaryFile::entered(FileTable& table, HostResult<HostHandle> opened,
                                    OpenFile file) {
  if (!opened.ok()) return {std::nullopt, opened.failure};
  const int number = file.number;
  file.handle = opened.value;
  try {
    table.enter(std::move(file));
  } catch (const std::bad_alloc&) {
    table.host().close(opened.value);
    throw;
  }
  return {BinaryFile(table, number), std::nullopt};
}

HostPathOpening BinaryFile::openHostPath(FileTable& table, int number, const std::string& path,
                                         FileAccess access) {
  HostFiles& host = table.host();
  const HostResult<HostHandle> opened = host.open(path, access);
  const bool device = opened.ok() && host.isCharacterDevice(opened.value);
  return entered(table, opened, {number, access, -1, device, 0, path, path, {}});
}

HostPathOpening BinaryFile::createOutput(FileTable& table, int number, const std::string& path,
                                         BinaryFile& model, bool replace) {
  const HostHandle modelHandle = model.entry(std::source_location::current()).handle;
  return entered(table, table.host().createBeside(path, modelHandle),
                 {number, FileAccess::ReadWrite, -1, false, 0, path, path,
                  OpenFile::Destination{path, replace}});
}

HostPathOpening BinaryFile::openStandardOutput(FileTable& table, int number) {
  return entered(table, table.host().openStandardOutput(),
                 {number, FileAccess::WriteOnly, -1, true, 0, "-", "-", {}});
}

OpenFile& BinaryFile::entry(std::source_location where) {
  OpenFile* file = table_->find(number_);
  if (file == nullptr) raise(ErrorNumber::BadFileNameOrNumber, where);
  return *file;
}

const std::string& BinaryFile::hostPath(std::source_location where) {
  return entry(where).hostPath;
}

std::int64_t BinaryFile::length(std::source_location where) {
  const OpenFile& file = entry(where);
  if (file.characterDevice) return file.deviceByteCount;
  const HostResult<std::int64_t> length = table_->host().length(file.handle);
  if (!length.ok())
    raise(hardwareError(*length.failure).value_or(ErrorNumber::BadRecordNumber), where);
  return length.value;
}

std::uint8_t BinaryFile::readByte(std::int64_t position, std::source_location where) {
  std::uint8_t byte = 0;
  const BlockRead read = readBlock(position, {&byte, 1}, where);
  if (read.failure) throw *read.failure;
  return byte;
}

void BinaryFile::writeByte(std::int64_t position, std::uint8_t byte, std::source_location where) {
  writeBlock(position, {&byte, 1}, where);
}

// A transfer that fails, or a write that writes nothing, as a whole may still have succeeded
// for the bytes before the one that fails: the rest of the block then goes byte by byte, so that
// the outcome is that of byte-wise access.

BlockRead BinaryFile::readBlock(std::int64_t position, std::span<std::uint8_t> into,
                                std::source_location where) {
  if (into.empty()) return {};
  const std::optional<std::int64_t> offset = offsetOf(position, into.size());
  if (!offset) return {0, RunError(ErrorNumber::BadRecordNumber, where)};
  OpenFile* file = table_->find(number_);
  if (file == nullptr) return {0, RunError(ErrorNumber::BadFileNameOrNumber, where)};

  HostFiles& host = table_->host();
  std::size_t done = 0;
  bool byteWise = false;
  while (done < into.size()) {
    const std::size_t wanted = byteWise ? 1 : into.size() - done;
    const HostResult<std::size_t> read = host.read(
        file->handle, *offset + static_cast<std::int64_t>(done), into.subspan(done, wanted));
    if (read.ok() && read.value == 0) {
      // The end of the file: every later position reads as 0.
      std::fill(into.begin() + static_cast<std::ptrdiff_t>(done), into.end(), std::uint8_t{0});
      return {into.size(), std::nullopt};
    }
    if (read.ok()) {
      done += std::min(read.value, wanted);
    } else if (wanted > 1) {
      byteWise = true;
    } else {
      return {done, RunError(transferError(*read.failure, file->characterDevice), where)};
    }
  }
  return {done, std::nullopt};
}

void BinaryFile::writeBlock(std::int64_t position, std::span<const std::uint8_t> bytes,
                            std::source_location where) {
  const BlockWrite written = writeBlockUntilFailure(position, bytes, where);
  if (written.failure) throw *written.failure;
}

BlockWrite BinaryFile::writeBlockUntilFailure(std::int64_t position,
                                              std::span<const std::uint8_t> bytes,
                                              std::source_location where) {
  if (bytes.empty()) return {};
  const std::optional<std::int64_t> offset = offsetOf(position, bytes.size());
  if (!offset) return {0, RunError(ErrorNumber::BadRecordNumber, where)};
  OpenFile* file = table_->find(number_);
  if (file == nullptr) return {0, RunError(ErrorNumber::BadFileNameOrNumber, where)};

  HostFiles& host = table_->host();
  std::size_t done = 0;
  bool byteWise = false;
  while (done < bytes.size()) {
    const std::size_t wanted = byteWise ? 1 : bytes.size() - done;
    const HostResult<std::size_t> written = host.write(
        file->handle, *offset + static_cast<std::int64_t>(done), bytes.subspan(done, wanted));
    if (written.ok() && written.value > 0) {
      const std::size_t count = std::min(written.value, wanted);
      done += count;
      if (file->characterDevice) file->deviceByteCount += static_cast<std::int64_t>(count);
    } else if (wanted > 1) {
      byteWise = true;
    } else if (!written.ok()) {
      return {done, RunError(transferError(*written.failure, file->characterDevice), where)};
    } else {
      // Accepted without the byte being written: the medium is full.
      return {done, leaveOnAFullMedium(where)};
    }
  }
  return {done, std::nullopt};
}

std::optional<BlockRead> BinaryFile::changeBlock(std::int64_t position, std::size_t size,
                                                 const InPlaceChange& change,
                                                 std::source_location where) {
  const std::optional<std::int64_t> offset = offsetOf(position, size);
  OpenFile* file = table_->find(number_);
  if (size == 0 || !offset || file == nullptr || file->characterDevice) return std::nullopt;
  const std::optional<HostResult<std::size_t>> changed =
      table_->host().changeInPlace(file->handle, *offset, size, change);
  if (!changed) return std::nullopt;
  if (changed->ok()) return BlockRead{size, std::nullopt};
  // No room for a page of the file: as a write that writes nothing.
  if (*changed->failure == FileCause::MediumFull) {
    return BlockRead{changed->value, leaveOnAFullMedium(where)};
  }
  return BlockRead{changed->value, RunError(transferError(*changed->failure, false), where)};
}

// The file leaves the table first, so that nothing is left to close at the end of the run.
RunError BinaryFile::leaveOnAFullMedium(std::source_location where) {
  const OpenFile full = *table_->leave(number_);
  table_->host().close(full.handle);
  return RunError(full.characterDevice ? ErrorNumber::DeviceIoError : ErrorNumber::DiskFull, where);
}

void BinaryFile::close(std::source_location where) {
  const std::optional<OpenFile> file = table_->leave(number_);
  if (file) closeLeaving(table_->host(), *file, where);
}

void BinaryFile::closeSyncingLater(std::source_location where) {
  const std::optional<OpenFile> file = table_->leave(number_);
  if (file) closeLeaving(table_->host(), *file, where, true);
}

void syncFileGroup(FileTable& table, std::source_location where) {
  if (const std::optional<FileCause> unsynced = table.host().syncGroup()) {
    raise(syncError(*unsynced), where);
  }
}

void closeAllFiles(FileTable& table, std::source_location where) {
  for (const int number : table.openNumbers()) {
    const std::optional<OpenFile> file = table.leave(number);
    closeAtTheEnd(table.host(), *file, where);
  }
}

void closeEveryFile(FileTable& table, const std::function<void(const RunError&)>& refused,
                    std::source_location where) {
  for (const int number : table.openNumbers()) {
    const std::optional<OpenFile> file = table.leave(number);
    try {
      closeAtTheEnd(table.host(), *file, where);
    } catch (const RunError& error) {
      refused(error);
    }
  }
}

}  // namespace varko
