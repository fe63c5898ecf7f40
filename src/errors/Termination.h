#pragma once

#include "console/RunEnds.h"
#include "errors/RunError.h"

namespace varko {

class Console;
class FileTable;

// The three ends of a running program. Each does its work and then throws RunEnded.
class Termination : public RunEnds {
 public:
  Termination(Console& console, FileTable& files);

  [[noreturn]] void endNormally(ExitStatus status) override;
  [[noreturn]] void endWithError(const RunError& error);
  [[noreturn]] void endWithBreak() override;

 private:
  Console& console_;
  FileTable& files_;
};

}  // namespace varko
