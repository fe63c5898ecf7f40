#pragma once

#include <cstdint>
#include <string>

#include "errors/RunError.h"

namespace varko {

// The error that ended a transform part way through, and how far the file got: every byte
// before `reached` (counted from 0) holds its new value, every byte from it on its old one. It is
// the RunError of the failing transfer, so that whoever does not ask how far sees just that.
class TransformFailure : public RunError {
 public:
  TransformFailure(const RunError& error, std::string file, std::int64_t reached,
                   std::int64_t length)
      : RunError(error), file_(std::move(file)), reached_(reached), length_(length) {}

  // The file as the host names it.
  const std::string& file() const { return file_; }
  std::int64_t reached() const { return reached_; }
  std::int64_t length() const { return length_; }

 private:
  std::string file_;
  std::int64_t reached_;
  std::int64_t length_;
};

}  // namespace varko
