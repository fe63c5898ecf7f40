#include "host/system/OpenFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <stdexcept>

#include "host/system/Interrupted.h"

namespace varko::host {
namespace {

// Each descriptor is stored as fd + 1, so that 0 marks a free entry. An entry's settings are
// written before `restore` is set, and read only after it was seen set.
struct Entry {
  std::atomic<int> stored{0};
  std::atomic<bool> restore{false};
  termios settings{};
  // The folder of an entry to remove at the end (-1: none); its name is written before.
  std::atomic<int> removalDirectory{-1};
  std::array<char, 256> removalName{};
};

constexpr std::size_t room = 16;
std::array<Entry, room> entries;

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

Entry* entryOf(int fd) {
  for (Entry& entry : entries) {
    if (entry.stored.load() == fd + 1) return &entry;
  }
  return nullptr;
}

void giveBackSettings(int fd, Entry& entry) {
  if (entry.restore.exchange(false)) {
    retryingInterrupts([&] { return tcsetattr(fd, TCSANOW, &entry.settings); });
  }
}

void removeIfToBe(Entry& entry) {
  const int directory = entry.removalDirectory.exchange(-1);
  if (directory >= 0) unlinkat(directory, entry.removalName.data(), 0);
}

}  // namespace

void registerOpenFile(int fd) {
  for (Entry& entry : entries) {
    if (entry.stored.load() != 0) continue;
    entry.restore.store(false);
    entry.removalDirectory.store(-1);
    entry.stored.store(fd + 1);
    return;
  }
  throw std::length_error("too many open files registered");
}

void keepSettingsToRestore(int fd, const termios& settings) {
  Entry* entry = entryOf(fd);
  if (entry == nullptr) return;
  entry->settings = settings;
  entry->restore.store(true);
}

void removeAtEnd(int fd, int directory, std::string_view name) {
  Entry* entry = entryOf(fd);
  if (entry == nullptr) return;
  if (name.size() >= entry->removalName.size()) throw std::length_error("name too long to keep");
  name.copy(entry->removalName.data(), name.size());
  entry->removalName[name.size()] = '\0';
  entry->removalDirectory.store(directory);
}

void keepAtEnd(int fd) {
  Entry* entry = entryOf(fd);
  if (entry != nullptr) entry->removalDirectory.store(-1);
}

void releaseOpenFile(int fd) {
  Entry* entry = entryOf(fd);
  if (entry == nullptr) return;
  giveBackSettings(fd, *entry);
  entry->removalDirectory.store(-1);
  entry->stored.store(0);
}

void closeRegisteredFiles() {
  for (Entry& entry : entries) {
    const int stored = entry.stored.exchange(0);
    if (stored == 0) continue;
    giveBackSettings(stored - 1, entry);
    close(stored - 1);
    removeIfToBe(entry);
  }
}

}  // namespace varko::host
