#pragma once

#include <span>
#include <string>

namespace varko {

// Told which file a run over many files begins next, so that a stop can name the files after it
// as not started.
class FileStarts {
 public:
  virtual ~FileStarts() = default;
  // The file transformed next, as the command line names it, and the files after it.
  virtual void startFile(const std::string& path, std::span<const std::string> later) = 0;
};

}  // namespace varko
