#pragma once

#include <cstdint>

#include "errors/RunError.h"

namespace varko {

// The error that ended a transform part way through, and how far the file got: every byte
// before `reached` (counted from 0) holds its new value, every byte from it on its old one. It is
// the RunError of the failing transfer, so that whoever does not ask how far sees just that.
class TransformFailure : public RunError {
 public:
  TransformFailure(const RunError& error, std::int64_t reached)
      : RunError(error), reached_(reached) {}

  std::int64_t reached() const { return reached_; }

 private:
  std::int64_t reached_;
};

}  // namespace varko
