#pragma once

#include <string_view>

namespace varko {

// A standard output that is not the display: a file, a pipe or another device.
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  virtual void write(std::string_view bytes) = 0;
  // Hands everything written so far to the stream's owner; called before every wait and at the end.
  virtual void flush() = 0;
};

}  // namespace varko
