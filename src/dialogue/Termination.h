#pragma once

#include "errors/ExitStatus.h"
#include "errors/RunError.h"

namespace varko {

class Console;
class FileTable;

// The three ends of a running program. Each does its work and then throws RunEnded.
class Termination {
 public:
  Termination(Console& console, FileTable& files);

  [[noreturn]] void endNormally(ExitStatus status);
  [[noreturn]] void endWithError(const RunError& error);
  [[noreturn]] void endWithBreak();

 private:
  // closeAllFiles; a refused close leads to the error end.
  void closeFiles();
  // The key wait, when standard input and standard output are both the console.
  void awaitKeyOnConsole();
  [[noreturn]] void finish(ExitStatus status);

  Console& console_;
  FileTable& files_;
};

}  // namespace varko
