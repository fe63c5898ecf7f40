#include "app/FolderWalk.h"

#include <algorithm>

#include "app/Messages.h"

namespace varko {
namespace {

class FolderWalk {
 public:
  FolderWalk(HostFiles& files, OutputStream& errors, bool quiet)
      : files_(files), errors_(errors), quiet_(quiet) {}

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
      tell(errors_, folder + ": " + *listing.refusal);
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
          if (!quiet_) tell(errors_, path + ": a symbolic link, not followed");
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
  WalkedFiles walked_;
};

}  // namespace

WalkedFiles filesInFolders(std::span<const std::string> named, HostFiles& files,
                           OutputStream& errors, bool quiet) {
  FolderWalk walk(files, errors, quiet);
  for (const std::string& path : named) walk.take(path);
  return std::move(walk).walked();
}

}  // namespace varko
