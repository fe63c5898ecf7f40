#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

namespace varko {

// A buffer for block transfers that begins on a page boundary. The kernel's copies into and
// out of a buffer that begins a few bytes past a page boundary (as a large allocation does,
// after the allocator's header) run several times slower on some processors.
class AlignedBuffer {
 public:
  static constexpr std::size_t alignment = 4096;

  // Uninitialised bytes.
  explicit AlignedBuffer(std::size_t size)
      : size_(size),
        bytes_(static_cast<std::uint8_t*>(::operator new (size, std::align_val_t{alignment}))) {}

  std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::span<std::uint8_t> bytes() const { return {bytes_.get(), size_}; }

 private:
  struct Release {
    void operator()(std::uint8_t* bytes) const {
      ::operator delete (bytes, std::align_val_t{alignment});
    }
  };

  std::size_t size_;
  std::unique_ptr<std::uint8_t, Release> bytes_;
};

}  // namespace varko
