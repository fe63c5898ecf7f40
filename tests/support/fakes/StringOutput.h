#pragma once

#include <string>
#include <string_view>

#include "seams/OutputStream.h"

namespace varko::test {

// A redirected standard output that collects its bytes.
class StringOutput : public OutputStream {
 public:
  void write(std::string_view bytes) override { bytes_ += bytes; }
  void flush() override;

  const std::string& bytes() const { return bytes_; }
  // What had been written when flush() was last called.
  const std::string& flushed() const { return flushed_; }
  int flushCount() const { return flushCount_; }

 private:
  std::string bytes_;
  std::string flushed_;
  int flushCount_ = 0;
};

}  // namespace varko::test
