/*
 * Makes a temporary folder, optionally with a tmpfs mounted on it, and removes it through one
 * routine that the destructor and the signal handler share. The constructor copies the paths into
 * static buffers before it installs the handler, so the handler needs no allocation and no object.
 * Because that state is static, a second folder alive at once would overwrite the first one's
 * paths.
 */
#include "ScratchFolder.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace varko::bench {
namespace {

// What a signal handler may still remove: fixed buffers, set before the files exist.
char folderOnSignal[4096];
char dataOnSignal[4096];
char emptyOnSignal[4096];
volatile sig_atomic_t mountedOnSignal = 0;

// The order matters: the file paths lead into the mount, so they are unlinked before it is
// detached, and rmdir fails on a folder that is still a mount point or not empty.
void removeEverything() {
  unlink(dataOnSignal);
  unlink(emptyOnSignal);
  if (mountedOnSignal != 0) umount2(folderOnSignal, MNT_DETACH);
  rmdir(folderOnSignal);
}

void removeAndExit(int signal) {
  removeEverything();
  _exit(128 + signal);
}

void keep(const std::filesystem::path& path, char (&into)[4096]) {
  const std::string text = path.string();
  // The longest path kept is 4095 bytes, which leaves room for the terminator.
  if (text.size() >= sizeof into) throw std::length_error("path too long: " + text);
  text.copy(into, text.size());
  into[text.size()] = '\0';
}

}  // namespace

ScratchFolder::ScratchFolder(const std::filesystem::path& parent, bool mountTmpfs) {
  std::string pattern = (parent / "varko-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp in " + parent.string());
  }
  path_ = pattern;
  keep(path_, folderOnSignal);
  keep(path_ / dataFileName, dataOnSignal);
  keep(path_ / emptyFileName, emptyOnSignal);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, removeAndExit);
  if (mountTmpfs) {
    if (mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0700") != 0) {
      // rmdir may change errno, so the mount's error is saved first. The folder is removed here
      // because no destructor runs after a constructor throws.
      const int error = errno;
      rmdir(path_.c_str());
      throw std::system_error(error, std::generic_category(), "mount tmpfs on " + path_.string());
    }
    mountedOnSignal = 1;
  }
}

ScratchFolder::~ScratchFolder() {
  removeEverything();
  mountedOnSignal = 0;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
}

}  // namespace varko::bench
