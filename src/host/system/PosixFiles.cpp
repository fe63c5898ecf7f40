#include "host/system/PosixFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

#include "base/TextOperations.h"
#include "host/system/Interrupted.h"
#include "host/system/OpenFiles.h"
#include "host/terminal/Cp437.h"

namespace varko::host {
namespace {

struct ErrnoCause {
  int error;
  FileCause cause;
};

// What each host error means to the file service. ENOENT is told apart further by whether the
// directory of the path exists (a missing file or a missing directory); ENOSPC and EDQUOT on a
// write mean that the write was accepted without anything being written (a full medium), on a
// sync that the medium had no room for what the writes took. An errno not listed is
// FileCause::Other; EFBIG among them, a write past the process's file-size limit, whose signal
// the run ignores.
constexpr auto errnoCauses = std::to_array<ErrnoCause>({
    {ENOENT, FileCause::FileMissing},
    {ENOTDIR, FileCause::DirectoryMissing},  // a component of the path is no directory
    {EACCES, FileCause::LackOfAccess},
    {EPERM, FileCause::LackOfAccess},
    {EISDIR, FileCause::LackOfAccess},  // a folder is not a file to open
    {EROFS, FileCause::WriteProtected},
    {ETXTBSY, FileCause::SharingViolation},  // a program that is running
    {EBUSY, FileCause::SharingViolation},
    {EAGAIN, FileCause::LockViolation},     // (also EWOULDBLOCK) a mandatory lock
    {ENOSPC, FileCause::NoDirectoryEntry},  // no room for a new entry
    {EDQUOT, FileCause::NoDirectoryEntry},
    {EMLINK, FileCause::NoDirectoryEntry},
    {EEXIST, FileCause::EntryExists},
    {EMFILE, FileCause::NoFreeHandle},
    {ENFILE, FileCause::NoFreeHandle},
    {EIO, FileCause::HardwareFailure},
    {ENXIO, FileCause::UnknownUnit},
    {ENODEV, FileCause::UnknownUnit},
    {ENOMEDIUM, FileCause::DriveNotReady},  // a drive without its medium
    {EMEDIUMTYPE, FileCause::UnknownMedium},
});

FileCause causeOf(int error) {
  const auto entry = std::find_if(errnoCauses.begin(), errnoCauses.end(),
                                  [error](const ErrnoCause& e) { return e.error == error; });
  return entry == errnoCauses.end() ? FileCause::Other : entry->cause;
}

// The cause of a failed sync.
std::optional<FileCause> causeOfUnsynced(int error) {
  switch (error) {
    case EINVAL:  // a pipe or the like, which keeps nothing
      return std::nullopt;
    case ENOSPC:
    case EDQUOT:
      return FileCause::MediumFull;
    default:
      return causeOf(error);
  }
}

// The host spells the root as ".".
const char* hostPath(const std::string& path) {
  return path.empty() ? "." : path.c_str();
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Code page 437 bytes 128 to 255 become their characters in UTF-8.
std::string hostFormOf(std::string_view component) {
  std::string name;
  for (const char c : component) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 128) {
      name += c;
    } else {
      appendUtf8(name, glyphOf(code));
    }
  }
  return name;
}

int accessFlags(FileAccess access) {
  switch (access) {
    case FileAccess::ReadWrite:
      return O_RDWR;
    case FileAccess::WriteOnly:
      return O_WRONLY;
    case FileAccess::ReadOnly:
      return O_RDONLY;
  }
  return O_RDONLY;
}

// Not blocking while opening, so that a pipe without a reader or a line without a carrier
// refuses instead of hanging the run; transfers block again afterwards.
constexpr int openFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// The system's own words for an errno, as the command line reports them.
std::string wordsOf(int error) {
  return std::strerror(error);
}

FileIdentity::Kind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileIdentity::Kind::RegularFile;
  if (S_ISDIR(mode)) return FileIdentity::Kind::Directory;
  return FileIdentity::Kind::Other;
}

// A path's folder and its last component, as createBeside and putInPlace split it.
struct SplitPath {
  std::string folder;
  std::string name;
};

SplitPath splitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The new file's name beside `name`: hidden, marked as ours, unique by a random part; at most 255
// bytes however long `name` is.
std::string unplacedName(std::string_view name) {
  static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::random_device random;
  std::string unique;
  for (int i = 0; i < 8; ++i) unique += letters[random() % letters.size()];
  return "." + std::string(name.substr(0, 200)) + ".varko-" + unique;
}

// The outcome of a write's count: ENOSPC and EDQUOT mean a full medium, nothing written.
HostResult<std::size_t> written(ssize_t count) {
  if (count < 0 && (errno == ENOSPC || errno == EDQUOT)) return {0, std::nullopt};
  if (count < 0) return {0, causeOf(errno)};
  return {static_cast<std::size_t>(count), std::nullopt};
}

int openRoot(const char* directory) {
  return ::open(directory, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

PosixFiles::PosixFiles() : root_(openRoot(".")) {
  if (root_ < 0) root_ = AT_FDCWD;
}

PosixFiles::PosixFiles(const std::string& rootDirectory) : root_(openRoot(rootDirectory.c_str())) {
  if (root_ < 0) throw std::system_error(errno, std::generic_category(), rootDirectory);
}

PosixFiles::~PosixFiles() {
  if (root_ >= 0) ::close(root_);
}

// A folder that may be searched but not listed: its entries can be reached only by their exact
// names, so an entry that is not there under that name is not guessed at, nor created.
HostResult<std::string> PosixFiles::exactNameIn(const std::string& directory,
                                                std::string name) const {
  const std::string path = directory.empty() ? name : directory + "/" + name;
  struct stat status {};
  if (fstatat(root_, path.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return {{}, FileCause::Other};
  }
  return {std::move(name), std::nullopt};
}

FileCause PosixFiles::causeOfOpening(int error, const std::string& path) const {
  if (error != ENOENT) return causeOf(error);
  struct stat status {};
  const bool directoryExists =
      fstatat(root_, hostPath(directoryOf(path)), &status, 0) == 0 && S_ISDIR(status.st_mode);
  return directoryExists ? FileCause::FileMissing : FileCause::DirectoryMissing;
}

HostResult<HostHandle> PosixFiles::opened(int fd, const std::string& path) {
  if (fd < 0) return {-1, causeOfOpening(errno, path)};
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    return {-1, FileCause::LackOfAccess};
  }
  // One run per file: another run on the same file holds this lock until its close. A file
  // system that cannot lock at all leaves the file unlocked rather than unusable.
  if (retryingInterrupts([&] { return flock(fd, LOCK_EX | LOCK_NB); }) != 0 &&
      errno == EWOULDBLOCK) {
    ::close(fd);
    return {-1, FileCause::SharingViolation};
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  registerOpenFile(fd);
  return {fd, std::nullopt};
}

HostResult<HostHandle> PosixFiles::open(const std::string& path, FileAccess access) {
  const int fd = retryingInterrupts(
      [&] { return openat(root_, hostPath(path), accessFlags(access) | openFlags); });
  return opened(fd, path);
}

HostResult<HostHandle> PosixFiles::create(const std::string& path, FileAccess access) {
  // A symbolic link under the name, even one that leads nowhere, is not followed: the run
  // creates nothing outside its folder, and replaces nothing.
  const int fd = retryingInterrupts([&] {
    return openat(root_, hostPath(path),
                  accessFlags(access) | O_CREAT | O_EXCL | O_NOFOLLOW | openFlags, 0666);
  });
  return opened(fd, path);
}

std::optional<FileCause> PosixFiles::sync(HostHandle handle) {
  if (streams_.contains(handle)) return std::nullopt;
  window_.release(handle);
  if (retryingInterrupts([&] { return fdatasync(handle); }) == 0) return std::nullopt;
  return causeOfUnsynced(errno);
}

std::optional<FileCause> PosixFiles::syncLater(HostHandle handle) {
  window_.release(handle);
  if (const int error = group_.add(handle)) return causeOf(error);
  return std::nullopt;
}

std::optional<FileCause> PosixFiles::syncGroup() {
  if (const int error = group_.sync()) return causeOfUnsynced(error);
  return std::nullopt;
}

std::optional<FileCause> PosixFiles::close(HostHandle handle) {
  if (const auto unplaced = unplaced_.find(handle); unplaced != unplaced_.end()) {
    unlinkat(unplaced->second.directory, unplaced->second.name.c_str(), 0);
    ::close(unplaced->second.directory);
    unplaced_.erase(unplaced);
  }
  streams_.erase(handle);
  window_.release(handle);
  writeBehind_.forget(handle);
  releaseOpenFile(handle);
  // After EINTR the descriptor is gone all the same.
  if (::close(handle) < 0 && errno != EINTR) return causeOf(errno);
  return std::nullopt;
}

HostResult<std::size_t> PosixFiles::read(HostHandle handle, std::int64_t offset,
                                         std::span<std::uint8_t> into) {
  ssize_t count =
      retryingInterrupts([&] { return pread(handle, into.data(), into.size(), offset); });
  if (count < 0 && errno == ESPIPE) {
    count = retryingInterrupts([&] { return ::read(handle, into.data(), into.size()); });
  }
  if (count < 0) return {0, causeOf(errno)};
  return {static_cast<std::size_t>(count), std::nullopt};
}

HostResult<std::size_t> PosixFiles::write(HostHandle handle, std::int64_t offset,
                                          std::span<const std::uint8_t> bytes) {
  const auto inTurn = [&] {
    return retryingInterrupts([&] { return ::write(handle, bytes.data(), bytes.size()); });
  };
  if (streams_.contains(handle)) return written(inTurn());
  ssize_t count =
      retryingInterrupts([&] { return pwrite(handle, bytes.data(), bytes.size(), offset); });
  if (count < 0 && errno == ESPIPE) count = inTurn();
  if (count >= 0) writeBehind_.written(handle, offset, static_cast<std::size_t>(count));
  return written(count);
}

std::optional<HostResult<std::size_t>> PosixFiles::changeInPlace(HostHandle handle,
                                                                 std::int64_t offset,
                                                                 std::size_t size,
                                                                 const InPlaceChange& change) {
  return window_.change(handle, offset, size, change);
}

HostResult<std::int64_t> PosixFiles::length(HostHandle handle) {
  struct stat status {};
  if (fstat(handle, &status) < 0) return {0, causeOf(errno)};
  return {static_cast<std::int64_t>(status.st_size), std::nullopt};
}

bool PosixFiles::isCharacterDevice(HostHandle handle) {
  struct stat status {};
  return fstat(handle, &status) == 0 && S_ISCHR(status.st_mode);
}

std::optional<FileCause> PosixFiles::setRaw(HostHandle handle) {
  // Only a terminal translates characters; other devices are raw already.
  if (!isatty(handle)) return std::nullopt;
  termios settings{};
  if (tcgetattr(handle, &settings) < 0) return causeOf(errno);
  keepSettingsToRestore(handle, settings);
  cfmakeraw(&settings);
  if (retryingInterrupts([&] { return tcsetattr(handle, TCSANOW, &settings); }) < 0) {
    return causeOf(errno);
  }
  return std::nullopt;
}

HostResult<std::string> PosixFiles::hostNameIn(const std::string& directory,
                                               std::string_view component) {
  std::string name = hostFormOf(component);
  const int fd = openat(root_, hostPath(directory), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) return exactNameIn(directory, std::move(name));
  DIR* entries = fd < 0 ? nullptr : fdopendir(fd);
  if (entries == nullptr) {
    if (fd >= 0) ::close(fd);
    return {name, std::nullopt};
  }
  std::vector<std::string> variants;
  bool exact = false;
  while (const dirent* entry = readdir(entries)) {
    const std::string_view entryName = entry->d_name;
    if (entryName == name) {
      exact = true;
      break;
    }
    if (equalWithoutCase(entryName, name)) variants.emplace_back(entryName);
  }
  closedir(entries);
  if (exact || variants.empty()) return {name, std::nullopt};
  if (variants.size() > 1) return {{}, FileCause::Other};
  return {variants.front(), std::nullopt};
}

HostResult<HostHandle> PosixFiles::createBeside(const std::string& path, HostHandle model) {
  struct stat status {};
  if (fstat(model, &status) != 0) return {-1, causeOf(errno)};
  const SplitPath split = splitPath(path);
  if (split.name.empty()) return {-1, FileCause::LackOfAccess};
  const int directory = retryingInterrupts(
      [&] { return openat(root_, split.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (directory < 0) return {-1, causeOfOpening(errno, path)};
  // A name another file took meanwhile is never used: another random one is tried.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = unplacedName(split.name);
    const int fd = retryingInterrupts([&] {
      return openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | openFlags,
                    status.st_mode & 0777);
    });
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    const HostResult<HostHandle> opened = this->opened(fd, path);
    if (!opened.ok()) {
      unlinkat(directory, name.c_str(), 0);
      ::close(directory);
      return opened;
    }
    removeAtEnd(fd, directory, name);
    unplaced_[fd] = {directory, std::move(name)};
    return opened;
  }
  const int error = errno;
  ::close(directory);
  return {-1, causeOf(error)};
}

std::optional<FileCause> PosixFiles::putInPlace(HostHandle handle, const std::string& path,
                                                bool replace) {
  const auto unplaced = unplaced_.find(handle);
  if (unplaced == unplaced_.end()) return FileCause::Other;
  const int directory = unplaced->second.directory;
  // Into the folder the file was made in, whatever became of the folder's name meanwhile.
  if (renameat2(directory, unplaced->second.name.c_str(), directory, splitPath(path).name.c_str(),
                replace ? 0 : RENAME_NOREPLACE) != 0) {
    return causeOf(errno);
  }
  keepAtEnd(handle);
  unplaced_.erase(unplaced);
  // The file is in place, its bytes on the medium; the folder's entry follows as far as the
  // folder lets it. That cannot be undone any more, so a refusal here is not one of the file.
  retryingInterrupts([&] { return fsync(directory); });
  ::close(directory);
  return std::nullopt;
}

HostResult<HostHandle> PosixFiles::openStandardOutput() {
  // A closed pipe is then a write refused with EPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  const int fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return {-1, causeOf(errno)};
  streams_.insert(fd);
  registerOpenFile(fd);
  return {fd, std::nullopt};
}

}  // namespace varko::host

namespace varko::host {

HostAnswer<FileIdentity> PosixFiles::identify(const std::string& path) {
  struct stat status {};
  if (fstatat(root_, path.c_str(), &status, 0) != 0) return {{}, wordsOf(errno)};
  return {{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
           kindOf(status.st_mode)},
          std::nullopt};
}

HostAnswer<std::size_t> PosixFiles::readStart(const std::string& path,
                                              std::span<std::uint8_t> into) {
  // Not blocking: a FIFO put in the file's place meanwhile ends the read at once instead of
  // waiting for a writer.
  const int fd = retryingInterrupts(
      [&] { return openat(root_, path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
  if (fd < 0) return {0, wordsOf(errno)};
  std::size_t size = 0;
  while (size < into.size()) {
    const ssize_t got =
        retryingInterrupts([&] { return ::read(fd, into.data() + size, into.size() - size); });
    if (got < 0) {
      const int error = errno;
      ::close(fd);
      return {0, wordsOf(error)};
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return {size, std::nullopt};
}

}  // namespace varko::host
