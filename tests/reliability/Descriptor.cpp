/*
 * Makes descriptors that close themselves and throws when a system call fails. A pipe is filled
 * completely before its read end is handed out, so no writer thread is needed.
 */
#include "Descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace varko::reliability {

namespace {

// Linux's default pipe capacity: bytes up to it are written before the reader starts.
constexpr std::size_t pipeCapacity = 64 * 1024;

}  // namespace

Descriptor::~Descriptor() {
  // A moved-from descriptor holds -1 and has nothing to close.
  if (fd_ >= 0) ::close(fd_);
}

void failWithErrno(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

Descriptor openForWriting(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) failWithErrno("open for writing");
  return Descriptor(fd);
}

Descriptor pipeHolding(std::string_view bytes) {
  // Nobody reads yet, so a write beyond the capacity would block forever: 65536 bytes pass, 65537
  // throw.
  if (bytes.size() > pipeCapacity) throw std::length_error("more bytes than a pipe holds");
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) failWithErrno("pipe2");
  Descriptor reading(ends[0]);
  // Closes on return; while a write end stays open, the reader gets no end of input.
  const Descriptor writing(ends[1]);
  while (!bytes.empty()) {
    const ssize_t written = ::write(writing.get(), bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      failWithErrno("write to pipe");
    }
    // A write may take only part of the bytes; the loop sends the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return reading;
}

}  // namespace varko::reliability
