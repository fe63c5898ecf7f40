#pragma once

#include <span>
#include <string>

namespace varko {

// Told which file a run over many files begins next, so that a stop can name the files after it
// as not started, and the files before it that it must still tell.
class FileStarts {
 public:
  virtual ~FileStarts() = default;
  // The file transformed next, as the command line names it, and the files after it.
  virtual void startFile(const std::string& path, std::span<const std::string> later) = 0;
  // The lines that a stop ending the run says first, of files synced but not yet told: earlier
  // ones, and with `currentToo` the current one, whose own line is then not said again. Empty
  // once they have been told.
  virtual void tellFirst(const std::string& lines, bool currentToo) = 0;
};

}  // namespace varko
