/*
 * Keeps a file system in memory, as nodes keyed by path, and answers file calls from it with the
 * refusals and faults a test has set beforehand. Opening and creating give numbered handles that
 * remember a path and an access; later calls go from the handle to the path and from there to the
 * node. Calls that change or open something are logged before they take effect. A file made by
 * `createBeside` stays provisional until `putInPlace` gives it its name, and closing it earlier
 * removes it.
 */
#include "support/fakes/FaultyFiles.h"

#include <algorithm>
#include <cstring>

namespace varko::test {
namespace {

// "A/B.TXT" gives "A"; a path without a slash gives the empty string, the key of the top folder.
std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The node that a path names: a closing "/" names the folder before it.
std::string nodePath(const std::string& path) {
  return path.ends_with('/') ? path.substr(0, path.size() - 1) : path;
}

// These letters end the logged lines, as in "open A/B.TXT rw", so tests that compare the log
// depend on them.
std::string_view accessName(FileAccess access) {
  switch (access) {
    case FileAccess::ReadWrite:
      return "rw";
    case FileAccess::WriteOnly:
      return "w";
    case FileAccess::ReadOnly:
      return "r";
  }
  return "?";
}

// Folds the letters A to Z only, whatever the locale; other bytes must match exactly.
char lowerCased(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalWithoutCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lowerCased(x) == lowerCased(y);
         });
}

}  // namespace

FaultyFiles& FaultyFiles::addDirectory(const std::string& path) {
  nodes_[path] = Node{Kind::Directory, {}};
  return *this;
}

// Replaces a node already at `path` along with its flags, so `makeReadOnly` and `setPermissions`
// have to come afterwards.
FaultyFiles& FaultyFiles::addFile(const std::string& path, std::string_view bytes) {
  nodes_[path] = Node{Kind::File, std::string(bytes)};
  return *this;
}

FaultyFiles& FaultyFiles::addCharacterDevice(const std::string& path) {
  nodes_[path] = Node{Kind::Device, {}};
  return *this;
}

FaultyFiles& FaultyFiles::addDanglingLink(const std::string& path) {
  nodes_[path] = Node{Kind::DanglingLink, {}};
  return *this;
}

// Only `identify` and `readStart` follow a second name; `open` looks the name up among the nodes
// as it is.
FaultyFiles& FaultyFiles::addSecondName(const std::string& name, const std::string& path) {
  secondNames_[name] = path;
  return *this;
}

// The node must have been added before: `at` throws for an unknown path. The flag is checked when
// the file is opened, not at each write.
FaultyFiles& FaultyFiles::makeReadOnly(const std::string& path) {
  nodes_.at(path).readOnly = true;
  return *this;
}

FaultyFiles& FaultyFiles::setPermissions(const std::string& path, unsigned bits) {
  nodes_.at(path).permissions = bits;
  return *this;
}

// A missing node and an empty file both give an empty string.
std::string FaultyFiles::contents(const std::string& path) const {
  const auto node = nodes_.find(path);
  return node == nodes_.end() ? std::string() : node->second.bytes;
}

// The refusal holds for this access alone, so a path refused for ReadWrite can still be opened
// ReadOnly.
void FaultyFiles::refuseOpen(const std::string& path, FileAccess access, FileCause cause) {
  openRefusals_[{path, access}] = cause;
}

// Takes effect once `create` has been called for the path, even if that call was itself refused.
void FaultyFiles::refuseOpenAfterCreation(const std::string& path, FileAccess access,
                                          FileCause cause) {
  reopenRefusals_[{path, access}] = cause;
}

// Faults add up and are not used up: each read that covers the offset fails again.
void FaultyFiles::failReadAt(const std::string& path, std::int64_t offset, FileCause cause) {
  readFaults_[path].push_back({offset, cause});
}

void FaultyFiles::failWriteAt(const std::string& path, std::int64_t offset, FileCause cause) {
  writeFaults_[path].push_back({offset, cause});
}

// Unlike a write fault, a full file gives no cause: the write is cut short at `offset`, or stores
// nothing beyond it.
void FaultyFiles::fillUpAt(const std::string& path, std::int64_t offset) {
  fullAt_[path] = offset;
}

// Climbs from the path to the top and gives a cause as soon as a folder on the way is missing or
// is no directory. For "A/B/C.TXT" it checks "A/B", then "A", then the empty name, so the top
// folder needs a node too. The last component itself is checked only when a slash follows it.
std::optional<FileCause> FaultyFiles::unreachable(const std::string& path) const {
  if (path.ends_with('/')) {
    const std::string folder = nodePath(path);
    const auto node = nodes_.find(folder);
    if (node == nodes_.end() || node->second.kind != Kind::Directory) {
      return FileCause::DirectoryMissing;
    }
    return unreachable(folder);
  }
  const auto directory = nodes_.find(directoryOf(path));
  if (directory == nodes_.end() || directory->second.kind != Kind::Directory) {
    return FileCause::DirectoryMissing;
  }
  return path.find('/') == std::string::npos ? std::nullopt : unreachable(directory->first);
}

// The observer runs after the call is recorded but before it takes effect, so a change it makes to
// the files can alter the outcome.
void FaultyFiles::log(std::string call) {
  calls_.push_back(std::move(call));
  if (observer_) observer_(calls_.back());
}

HostHandle FaultyFiles::handleFor(const std::string& path, FileAccess access) {
  handles_[nextHandle_] = {path, access};
  return nextHandle_++;
}

// The range is half open: a fault at 100 hits 64 bytes from 64 on (64 to 127), but not 36 bytes
// from 64 on (64 to 99). With several faults in range, the one added first gives the cause.
std::optional<FileCause> FaultyFiles::faultIn(const std::vector<Fault>& faults, std::int64_t offset,
                                              std::size_t size) {
  for (const Fault& fault : faults) {
    if (fault.offset >= offset && fault.offset < offset + static_cast<std::int64_t>(size)) {
      return fault.cause;
    }
  }
  return std::nullopt;
}

// Set refusals come before the look at the nodes, so they apply even to a path that does not
// exist. The refusal after a creation takes precedence over the general one.
HostResult<HostHandle> FaultyFiles::open(const std::string& path, FileAccess access) {
  log("open " + path + " " + std::string(accessName(access)));
  if (creationsAsked_.contains(path)) {
    if (const auto refusal = reopenRefusals_.find({path, access});
        refusal != reopenRefusals_.end()) {
      return {-1, refusal->second};
    }
  }
  if (const auto refusal = openRefusals_.find({path, access}); refusal != openRefusals_.end()) {
    return {-1, refusal->second};
  }
  if (const auto cause = unreachable(path)) return {-1, cause};
  const auto node = nodes_.find(nodePath(path));
  if (node == nodes_.end() || node->second.kind == Kind::DanglingLink) {
    return {-1, FileCause::FileMissing};
  }
  // A folder exists but cannot be opened as a file, whatever the access.
  if (node->second.kind == Kind::Directory) return {-1, FileCause::LackOfAccess};
  if (node->second.readOnly && access != FileAccess::ReadOnly) return {-1, FileCause::LackOfAccess};
  return {handleFor(path, access), std::nullopt};
}

HostResult<HostHandle> FaultyFiles::create(const std::string& path, FileAccess access) {
  log("create " + path + " " + std::string(accessName(access)));
  creationsAsked_.insert(path);
  if (createRefusal_) return {-1, createRefusal_};
  if (const auto cause = unreachable(path)) return {-1, cause};
  // A dangling link counts as an existing entry here, although `open` reports it as a missing
  // file. A path with a closing slash ends here at the latest, so no node gets such a name.
  if (nodes_.contains(nodePath(path))) return {-1, FileCause::EntryExists};
  addFile(path);
  return {handleFor(path, access), std::nullopt};
}

std::optional<FileCause> FaultyFiles::sync(HostHandle handle) {
  const auto entry = handles_.find(handle);
  if (entry == handles_.end()) return FileCause::Other;
  log("sync " + entry->second.path);
  // A refusal set for this path outranks the general one.
  if (const auto refusal = syncRefusals_.find(entry->second.path); refusal != syncRefusals_.end()) {
    return refusal->second;
  }
  return syncRefusal_;
}

std::optional<FileCause> FaultyFiles::syncLater(HostHandle handle) {
  // Without groups there is no later moment to sync at, so the file is synced at once and
  // `syncGroup` has nothing left to do.
  if (!groups_) return sync(handle);
  const auto entry = handles_.find(handle);
  if (entry == handles_.end()) return FileCause::Other;
  log("sync later " + entry->second.path);
  syncedLater_.push_back(entry->second.path);
  return std::nullopt;
}

std::optional<FileCause> FaultyFiles::syncGroup() {
  if (!groups_) return std::nullopt;
  log("sync group");
  // One cause stands for the whole group: the last refused path in it, or else the general
  // refusal. The list is emptied even on failure, so the next group starts afresh.
  std::optional<FileCause> failure = syncRefusal_;
  for (const std::string& path : syncedLater_) {
    if (const auto refusal = syncRefusals_.find(path); refusal != syncRefusals_.end()) {
      failure = refusal->second;
    }
  }
  syncedLater_.clear();
  return failure;
}

std::optional<FileCause> FaultyFiles::close(HostHandle handle) {
  const auto entry = handles_.find(handle);
  if (entry == handles_.end()) return FileCause::Other;
  log("close " + entry->second.path);
  // A file never put in place disappears with its handle.
  if (entry->second.unplaced) nodes_.erase(entry->second.path);
  handles_.erase(entry);
  // The handle is gone even when a refusal is returned, so closing it again gives `Other`.
  return closeRefusal_;
}

HostResult<std::size_t> FaultyFiles::read(HostHandle handle, std::int64_t offset,
                                          std::span<std::uint8_t> into) {
  const auto entry = handles_.find(handle);
  if (entry == handles_.end() || entry->second.access == FileAccess::WriteOnly) {
    return {0, FileCause::Other};
  }
  const std::string& path = entry->second.path;
  if (const auto cause = faultIn(readFaults_[path], offset, into.size())) return {0, cause};
  const std::string& bytes = nodes_.at(path).bytes;
  // Reading at or past the end is no failure: zero bytes and no cause.
  if (offset >= static_cast<std::int64_t>(bytes.size())) return {0, std::nullopt};
  const std::size_t count = std::min(into.size(), bytes.size() - static_cast<std::size_t>(offset));
  std::memcpy(into.data(), bytes.data() + offset, count);
  return {count, std::nullopt};
}

HostResult<std::size_t> FaultyFiles::write(HostHandle handle, std::int64_t offset,
                                           std::span<const std::uint8_t> bytes) {
  const auto entry = handles_.find(handle);
  if (entry == handles_.end() || entry->second.access == FileAccess::ReadOnly) {
    return {0, FileCause::Other};
  }
  const std::string& path = entry->second.path;
  Node& node = nodes_.at(path);
  // A device only counts the bytes and keeps none; write faults and the full mark do not reach it.
  if (node.kind == Kind::Device) {
    bytesWritten_ += static_cast<std::int64_t>(bytes.size());
    return {bytes.size(), std::nullopt};
  }
  if (const auto cause = faultIn(writeFaults_[path], offset, bytes.size())) return {0, cause};
  std::size_t count = bytes.size();
  if (const auto full = fullAt_.find(path); full != fullAt_.end()) {
    // With the file full at 100, 64 bytes written at 80 are cut to 20; at 120 the difference is
    // -20, which the clamp raises to 0.
    count = static_cast<std::size_t>(
        std::clamp<std::int64_t>(full->second - offset, 0, static_cast<std::int64_t>(count)));
  }
  // Returning here keeps a write beyond the full mark from growing the file below.
  if (count == 0) return {0, std::nullopt};
  const auto end = static_cast<std::size_t>(offset) + count;
  // A gap between the old end and `offset` is filled with zeros.
  if (node.bytes.size() < end) node.bytes.resize(end, '\0');
  std::memcpy(node.bytes.data() + offset, bytes.data(), count);
  bytesWritten_ += static_cast<std::int64_t>(count);
  return {count, std::nullopt};
}

HostResult<std::int64_t> FaultyFiles::length(HostHandle handle) {
  if (lengthRefusal_) return {0, lengthRefusal_};
  const auto entry = handles_.find(handle);
  if (entry == handles_.end()) return {0, FileCause::Other};
  return {static_cast<std::int64_t>(nodes_.at(entry->second.path).bytes.size()), std::nullopt};
}

bool FaultyFiles::isCharacterDevice(HostHandle handle) {
  const auto entry = handles_.find(handle);
  return entry != handles_.end() && nodes_.at(entry->second.path).kind == Kind::Device;
}

std::optional<FileCause> FaultyFiles::setRaw(HostHandle) {
  return rawRefusal_;
}

HostResult<std::string> FaultyFiles::hostNameIn(const std::string& directory,
                                                std::string_view component) {
  const std::string prefix = directory.empty() ? std::string() : directory + "/";
  const std::string exact = prefix + std::string(component);
  // An exact spelling wins, even if other names differ from it only in case.
  if (nodes_.contains(exact)) return {std::string(component), std::nullopt};
  std::vector<std::string> variants;
  for (const auto& [path, node] : nodes_) {
    // The top folder's own empty key would otherwise pass as an entry of itself.
    if (path.empty() || directoryOf(path) != directory) continue;
    const std::string name = path.substr(prefix.size());
    if (equalWithoutCase(name, component)) variants.push_back(name);
  }
  // Two names such as "Notes" and "NOTES" leave no way to choose for "notes". With no match at
  // all, the component comes back as given, ready to name a new file.
  if (variants.size() > 1) return {{}, FileCause::Other};
  return {variants.empty() ? std::string(component) : variants.front(), std::nullopt};
}

// Follows one step only. The result may refer to `path` itself, so the argument has to outlive it.
const std::string& FaultyFiles::firstNameOf(const std::string& path) const {
  const auto second = secondNames_.find(path);
  return second == secondNames_.end() ? path : second->second;
}

HostAnswer<FileIdentity> FaultyFiles::identify(const std::string& path) {
  const std::string& named = firstNameOf(path);
  const auto node = nodes_.find(nodePath(named));
  if (unreachable(named) || node == nodes_.end() || node->second.kind == Kind::DanglingLink) {
    return {{}, "No such file or directory"};
  }
  const auto kind = node->second.kind == Kind::File        ? FileIdentity::Kind::RegularFile
                    : node->second.kind == Kind::Directory ? FileIdentity::Kind::Directory
                                                           : FileIdentity::Kind::Other;
  // The identity is hashed from the node's key, so both names of one file give the same identity.
  return {{1, std::hash<std::string>{}(node->first), kind}, std::nullopt};
}

HostAnswer<std::size_t> FaultyFiles::readStart(const std::string& path,
                                               std::span<std::uint8_t> into) {
  const HostAnswer<FileIdentity> identity = identify(path);
  // Past this check the node is known to exist, which the `at` below relies on.
  if (!identity.ok()) return {0, identity.refusal};
  if (identity.value.kind == FileIdentity::Kind::Directory) return {0, "Is a directory"};
  const std::string& bytes = nodes_.at(nodePath(firstNameOf(path))).bytes;
  if (faultIn(readFaults_[path], 0, into.size())) return {0, "Input/output error"};
  const std::size_t count = std::min(into.size(), bytes.size());
  std::memcpy(into.data(), bytes.data(), count);
  return {count, std::nullopt};
}

HostResult<HostHandle> FaultyFiles::createBeside(const std::string& path, HostHandle model) {
  const std::string unplaced = path + "~";
  log("create " + unplaced + " rw");
  if (createRefusal_) return {-1, createRefusal_};
  if (const auto cause = unreachable(unplaced)) return {-1, cause};
  const auto modelHandle = handles_.find(model);
  if (modelHandle == handles_.end()) return {-1, FileCause::Other};
  // The new file takes its permissions from the model's node, and replaces a leftover node of the
  // same name.
  addFile(unplaced).setPermissions(unplaced, nodes_.at(modelHandle->second.path).permissions);
  const HostHandle handle = handleFor(unplaced, FileAccess::ReadWrite);
  handles_.at(handle).unplaced = true;
  return {handle, std::nullopt};
}

std::optional<FileCause> FaultyFiles::putInPlace(HostHandle handle, const std::string& path,
                                                 bool replace) {
  const auto entry = handles_.find(handle);
  // A handle can be placed once; after that it is no longer unplaced and gets `Other`.
  if (entry == handles_.end() || !entry->second.unplaced) return FileCause::Other;
  log("place " + entry->second.path + " as " + path);
  if (placeRefusal_) return placeRefusal_;
  // After either refusal the file stays unplaced, so closing the handle still removes it.
  if (!replace && nodes_.contains(path)) return FileCause::EntryExists;
  nodes_[path] = nodes_.at(entry->second.path);
  nodes_.erase(entry->second.path);
  // The handle stays open under the new name, and clearing the mark makes `close` keep the file.
  entry->second = {path, entry->second.access, false};
  return std::nullopt;
}

HostResult<HostHandle> FaultyFiles::openStandardOutput() {
  log("open standard output");
  // Output from an earlier opening is kept; tests can read it as the contents of "-".
  if (!nodes_.contains("-")) addFile("-");
  return {handleFor("-", FileAccess::WriteOnly), std::nullopt};
}

}  // namespace varko::test
