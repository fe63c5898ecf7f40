// The floor under a transform of many files: each file opened, locked, read, changed, written
// and closed, with no sync of its own, and then one syncfs for all of them. No program that
// tells each file done only once its data is on the disk can go below it.
//
//   varko_sync_floor FILE...

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

bool changeFile(const char* path, std::vector<unsigned char>& buffer) {
  const int fd = open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const off_t length = lseek(fd, 0, SEEK_END);
  buffer.resize(static_cast<std::size_t>(length));
  bool done =
      flock(fd, LOCK_EX | LOCK_NB) == 0 && pread(fd, buffer.data(), buffer.size(), 0) == length;
  for (unsigned char& byte : buffer) byte ^= 0x5A;
  done = done && pwrite(fd, buffer.data(), buffer.size(), 0) == length;
  return close(fd) == 0 && done;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<unsigned char> buffer;
  for (int i = 1; i < argc; ++i) {
    if (!changeFile(argv[i], buffer)) {
      std::perror(argv[i]);
      return 1;
    }
  }
  const int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || syncfs(folder) != 0) {
    std::perror("syncfs");
    return 1;
  }
  return 0;
}
