#include "dialogue/Program.h"

#include "console/Console.h"
#include "dialogue/Dialogue.h"
#include "errors/Termination.h"

namespace varko {

ExitStatus runProgram(Console& console, FileTable& files, Clock& clock) {
  Termination termination(console, files);
  console.attach(termination);
  Dialogue dialogue(console, files, clock, termination);
  try {
    try {
      dialogue.run();
    } catch (const RunError& error) {
      termination.endWithError(error);
    }
  } catch (const RunEnded& end) {
    return end.status;
  }
}

}  // namespace varko
