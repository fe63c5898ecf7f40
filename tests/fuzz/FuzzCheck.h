#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace varko::fuzz {

// A broken invariant: says which, and aborts so that libFuzzer keeps the input as a crash.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline void check(bool holds, const char* what) {
  if (!holds) fail(what);
}

// The fuzzer's bytes taken from the front; zeros once they run out.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return position_ == size_; }
  std::size_t remaining() const { return size_ - position_; }
  std::uint8_t take() { return empty() ? 0 : data_[position_++]; }
  std::string_view rest() const {
    return {reinterpret_cast<const char*>(data_ + position_), size_ - position_};
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace varko::fuzz
