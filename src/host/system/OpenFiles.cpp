#include "host/system/OpenFiles.h"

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

}  // namespace

void registerOpenFile(int fd) {
  for (Entry& entry : entries) {
    if (entry.stored.load() != 0) continue;
    entry.restore.store(false);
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

void releaseOpenFile(int fd) {
  Entry* entry = entryOf(fd);
  if (entry == nullptr) return;
  giveBackSettings(fd, *entry);
  entry->stored.store(0);
}

void closeRegisteredFiles() {
  for (Entry& entry : entries) {
    const int stored = entry.stored.exchange(0);
    if (stored == 0) continue;
    giveBackSettings(stored - 1, entry);
    close(stored - 1);
  }
}

}  // namespace varko::host
