#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "seams/HostFiles.h"

namespace varko::test {

// A host file system in memory that fails on demand, and logs the opens, creations, syncs and
// closes ("open NOTES.TXT rw", "create NOTES.TXT rw", "sync NOTES.TXT", "close NOTES.TXT";
// accesses rw, w and r). createBeside makes "PATH~" ("create OUT~ rw"), which putInPlace
// renames ("place OUT~ as OUT") and an earlier close removes; standard output is the file "-"
// ("open standard output").
// Paths are host paths relative to the root of drive C: ("DATA/NOTES.TXT"; a closing "/" names
// a folder); names are kept as they are given, code page 437 bytes included. Faults stay until
// the end of the test.
class FaultyFiles : public HostFiles {
 public:
  FaultyFiles& addDirectory(const std::string& path);
  FaultyFiles& addFile(const std::string& path, std::string_view bytes = {});
  // A device that reads nothing and takes every byte written to it.
  FaultyFiles& addCharacterDevice(const std::string& path);
  // A symbolic link that leads nowhere: opening it finds no file, creating it finds an entry.
  FaultyFiles& addDanglingLink(const std::string& path);
  // A second name of the file at `path` (a hard link): identify gives both names one identity.
  FaultyFiles& addSecondName(const std::string& name, const std::string& path);
  // Like a file with the read-only attribute: opens for writing are refused for lack of
  // access; writes through a read-only handle fail.
  FaultyFiles& makeReadOnly(const std::string& path);

  // Permission bits, 0644 for a file added; a file made by createBeside takes its model's.
  FaultyFiles& setPermissions(const std::string& path, unsigned bits);
  unsigned permissionsOf(const std::string& path) const { return nodes_.at(path).permissions; }

  bool exists(const std::string& path) const { return nodes_.contains(path); }
  // The bytes of a file (empty for anything else).
  std::string contents(const std::string& path) const;

  void refuseOpen(const std::string& path, FileAccess access, FileCause cause);
  // Like refuseOpen, for the opens of a file after a creation of it was asked for; these come
  // first.
  void refuseOpenAfterCreation(const std::string& path, FileAccess access, FileCause cause);
  void refuseCreate(FileCause cause) { createRefusal_ = cause; }
  void refuseClose(FileCause cause) { closeRefusal_ = cause; }
  void refuseSync(FileCause cause) { syncRefusal_ = cause; }
  // The syncs of this one file fail.
  void refuseSyncOf(const std::string& path, FileCause cause) { syncRefusals_[path] = cause; }
  // Syncs left for later wait for syncGroup ("sync later NOTES.TXT", "sync group"), which fails
  // as a sync of any of the files would have. Without this each is a sync at once.
  void syncInGroups() { groups_ = true; }
  void refuseLength(FileCause cause) { lengthRefusal_ = cause; }
  void refuseSetRaw(FileCause cause) { rawRefusal_ = cause; }
  void refusePutInPlace(FileCause cause) { placeRefusal_ = cause; }
  // Every read, or write, of the file whose bytes take in `offset` fails as a whole.
  void failReadAt(const std::string& path, std::int64_t offset, FileCause cause);
  void failWriteAt(const std::string& path, std::int64_t offset, FileCause cause);
  // The medium is full from `offset` of the file on: a write that reaches it writes the bytes
  // before it, and one that starts there writes nothing.
  void fillUpAt(const std::string& path, std::int64_t offset);

  const std::vector<std::string>& calls() const { return calls_; }
  // Told of every call as it is logged.
  void onCall(std::function<void(const std::string& call)> observer) {
    observer_ = std::move(observer);
  }
  int openHandles() const { return static_cast<int>(handles_.size()); }
  // Bytes written through every handle together.
  std::int64_t bytesWritten() const { return bytesWritten_; }

  HostResult<HostHandle> open(const std::string& path, FileAccess access) override;
  HostResult<HostHandle> create(const std::string& path, FileAccess access) override;
  std::optional<FileCause> sync(HostHandle handle) override;
  std::optional<FileCause> syncLater(HostHandle handle) override;
  std::optional<FileCause> syncGroup() override;
  std::optional<FileCause> close(HostHandle handle) override;
  HostResult<std::size_t> read(HostHandle handle, std::int64_t offset,
                               std::span<std::uint8_t> into) override;
  HostResult<std::size_t> write(HostHandle handle, std::int64_t offset,
                                std::span<const std::uint8_t> bytes) override;
  HostResult<std::int64_t> length(HostHandle handle) override;
  bool isCharacterDevice(HostHandle handle) override;
  std::optional<FileCause> setRaw(HostHandle handle) override;
  HostResult<std::string> hostNameIn(const std::string& directory,
                                     std::string_view component) override;
  // The refusals are in the system's words.
  HostAnswer<FileIdentity> identify(const std::string& path) override;
  HostAnswer<std::size_t> readStart(const std::string& path, std::span<std::uint8_t> into) override;
  HostResult<HostHandle> createBeside(const std::string& path, HostHandle model) override;
  HostResult<HostHandle> openStandardOutput() override;
  std::optional<FileCause> putInPlace(HostHandle handle, const std::string& path,
                                      bool replace) override;

 private:
  enum class Kind { Directory, File, Device, DanglingLink };
  struct Node {
    Kind kind;
    std::string bytes;
    bool readOnly = false;
    unsigned permissions = 0644;
  };
  struct Handle {
    std::string path;
    FileAccess access;
    bool unplaced = false;
  };
  struct Fault {
    std::int64_t offset;
    FileCause cause;
  };

  // Why `path` cannot be reached: a missing directory on the way, or none.
  std::optional<FileCause> unreachable(const std::string& path) const;
  // The name that a second name stands for; any other path as it is.
  const std::string& firstNameOf(const std::string& path) const;
  HostHandle handleFor(const std::string& path, FileAccess access);
  void log(std::string call);
  static std::optional<FileCause> faultIn(const std::vector<Fault>& faults, std::int64_t offset,
                                          std::size_t size);

  std::map<std::string, Node> nodes_{{"", Node{Kind::Directory, {}}}};
  std::map<HostHandle, Handle> handles_;
  HostHandle nextHandle_ = 3;
  std::map<std::tuple<std::string, FileAccess>, FileCause> openRefusals_;
  std::map<std::tuple<std::string, FileAccess>, FileCause> reopenRefusals_;
  std::set<std::string> creationsAsked_;
  std::map<std::string, std::vector<Fault>> readFaults_;
  std::map<std::string, std::vector<Fault>> writeFaults_;
  std::map<std::string, std::int64_t> fullAt_;
  std::optional<FileCause> createRefusal_;
  std::optional<FileCause> closeRefusal_;
  std::optional<FileCause> syncRefusal_;
  std::map<std::string, FileCause> syncRefusals_;
  bool groups_ = false;
  std::vector<std::string> syncedLater_;
  std::map<std::string, std::string> secondNames_;
  std::optional<FileCause> lengthRefusal_;
  std::optional<FileCause> rawRefusal_;
  std::optional<FileCause> placeRefusal_;
  std::vector<std::string> calls_;
  std::function<void(const std::string&)> observer_;
  std::int64_t bytesWritten_ = 0;
};

}  // namespace varko::test
