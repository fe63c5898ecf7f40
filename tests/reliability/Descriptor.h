#pragma once

#include <filesystem>
#include <string_view>
#include <utility>

namespace varko::reliability {

// A file descriptor, closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  ~Descriptor();
  Descriptor& operator=(Descriptor&&) = delete;

  int get() const { return fd_; }

 private:
  int fd_;
};

// The file, emptied, for writing.
Descriptor openForWriting(const std::filesystem::path& file);

// The read end of a pipe that holds all of `bytes` and then reports the end of its input.
Descriptor pipeHolding(std::string_view bytes);

// std::system_error from errno.
[[noreturn]] void failWithErrno(const char* what);

}  // namespace varko::reliability
