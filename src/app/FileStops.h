#pragma once

#include <span>
#include <string>

#include "seams/StopRequests.h"

namespace varko {

// The requests to stop as a run over many files meets them: told which file comes next.
class FileStops : public StopRequests {
 public:
  // The file transformed next, as the command line names it, and the files after it.
  virtual void startFile(const std::string& path, std::span<const std::string> later) = 0;
};

}  // namespace varko
