#include "host/system/FdOutputStream.h"

#include <csignal>
#include <cstddef>

#include "host/system/WriteAll.h"

namespace varko::host {
namespace {

// Output is handed on at every wait anyway; this only bounds the memory in between.
constexpr std::size_t blockSize = 64 * 1024;

}  // namespace

FdOutputStream::FdOutputStream(int fd) : fd_(fd) {
  std::signal(SIGPIPE, SIG_IGN);
}

FdOutputStream::~FdOutputStream() {
  flush();
}

void FdOutputStream::write(std::string_view bytes) {
  if (broken_) return;
  pending_ += bytes;
  if (pending_.size() >= blockSize) flush();
}

void FdOutputStream::flush() {
  if (!broken_ && !pending_.empty()) broken_ = !writeAll(fd_, pending_.data(), pending_.size());
  pending_.clear();
}

}  // namespace varko::host
