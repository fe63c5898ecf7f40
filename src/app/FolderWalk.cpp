#include "app/FolderWalk.h"

#include <algorithm>

#include "app/Messages.h"

namespace varko {
namespace {

class FolderWalk {
 public:
  FolderWalk(HostFiles& files, OutputStream& errors, bool quiet, host::CharacterSet set)
      : files_(files), errors_(errors), quiet_(quiet), set_(set) {}

  void take(const std::string& path) {
    const HostAnswer<FileIdentity> identity = files_.identify(path);
    if (identity.ok() && identity.value.kind == FileIdentity::Kind::Directory) return walk(path);
    walked_.files.push_back(path);
  }

  WalkedFiles walked() && { return std::move(walked_); }

 private:
  void walk(const std::string& folder) {
    HostAnswer<std::vector<FolderEntry>> listing = files_.listFolder(folder);
    if (!listing.ok()) {
      tell(errors_, quotedName(folder, set_) + ": " + *listing.refusal);
      walked_.anyFailed = true;
      return;
    }
    std::ranges::sort(listing.value, {}, &FolderEntry::name);
    for (const FolderEntry& entry : listing.value) {
      const std::string path =
          folder.ends_with('/') ? folder + entry.name : folder + "/" + entry.name;
      switch (entry.kind) {
        case FolderEntry::Kind::Folder:
          walk(path);
          break;
        case FolderEntry::Kind::SymbolicLink:
          if (!quiet_) tell(errors_, quotedName(path, set_) + ": a symbolic link, not followed");
          break;
        case FolderEntry::Kind::Other:
          walked_.files.push_back(path);
          break;
      }
    }
  }

  HostFiles& files_;
  OutputStream& errors_;
  bool quiet_;
  host::CharacterSet set_;
  WalkedFiles walked_;
};

}  // namespace

WalkedFiles filesInFolders(std::span<const std::string> named, HostFiles& files,
                           OutputStream& errors, bool quiet, host::CharacterSet set) {
  FolderWalk walk(files, errors, quiet, set);
  for (const std::string& path : named) walk.take(path);
  return std::move(walk).walked();
}

}  // namespace varko
