#pragma once

#include <string>
#include <string_view>

#include "seams/OutputStream.h"

namespace varko::host {

// A redirected standard output (a file, a pipe, a device), written in blocks. When the
// descriptor stops taking bytes (a pipe whose reader is gone, a full disk) the rest of the
// output is dropped quietly: the run goes on as it would with nowhere to show its output.
class FdOutputStream final : public OutputStream {
 public:
  // Sets SIGPIPE to be ignored for the process, so that a closed pipe is a failed write and not
  // a death that would leave the terminal in raw mode.
  explicit FdOutputStream(int fd);
  ~FdOutputStream() override;  // flush()
  FdOutputStream(const FdOutputStream&) = delete;
  FdOutputStream& operator=(const FdOutputStream&) = delete;

  void write(std::string_view bytes) override;
  void flush() override;

 private:
  int fd_;
  std::string pending_;
  bool broken_ = false;
};

}  // namespace varko::host
