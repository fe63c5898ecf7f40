#include "dialogue/Termination.h"

#include "base/LineEnd.h"
#include "console/Console.h"
#include "errors/ErrorReport.h"
#include "files/BinaryFile.h"

namespace varko {

Termination::Termination(Console& console, FileTable& files) : console_(console), files_(files) {}

void Termination::endNormally(ExitStatus status) {
  closeFiles();
  finish(status);
}

void Termination::endWithError(const RunError& error) {
  console_.writeStandardOutput(errorReport(error));
  // A refused close is reported like the error before it.
  closeEveryFile(files_, [this](const RunError& closeError) {
    console_.writeStandardOutput(errorReport(closeError));
  });
  awaitKeyOnConsole();
  finish(ExitStatus::Failure);
}

void Termination::endWithBreak() {
  console_.discardTypeahead();
  console_.writeStandardOutput("*Break*");
  closeFiles();
  awaitKeyOnConsole();
  finish(ExitStatus::Break);
}

void Termination::closeFiles() {
  try {
    closeAllFiles(files_);
  } catch (const RunError& error) {
    endWithError(error);
  }
}

void Termination::awaitKeyOnConsole() {
  const Redirection redirection = console_.redirection();
  if (!redirection.inputIsConsole || !redirection.outputIsConsole) return;
  console_.writeStandardOutput(lineEnd);
  console_.writeStandardOutput("Hit any key to return to system");
  console_.discardTypeahead();
  console_.awaitAnyKey();
  console_.writeStandardOutput(lineEnd);
}

void Termination::finish(ExitStatus status) {
  console_.endOfRun();
  throw RunEnded{status};
}

}  // namespace varko
