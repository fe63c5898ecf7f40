#pragma once

#include "errors/ExitStatus.h"

namespace varko {

// The ends of the run that a read can reach: Break in a line input, the end of redirected
// input in a single-key read.
class RunEnds {
 public:
  virtual ~RunEnds() = default;
  [[noreturn]] virtual void endWithBreak() = 0;
  [[noreturn]] virtual void endNormally(ExitStatus status) = 0;
};

}  // namespace varko
