#include "dialogue/Program.h"

#include "console/Console.h"
#include "console/ReadEnds.h"
#include "dialogue/Dialogue.h"
#include "dialogue/Termination.h"

namespace varko {

RunOutcome runProgram(Console& console, FileTable& files, Clock& clock, StopRequests& stops) {
  Termination termination(console, files);
  Dialogue dialogue(console, files, clock, stops, termination);
  std::optional<TransformFailure> partTransformed;
  try {
    try {
      dialogue.run();
    } catch (const TransformFailure& failure) {
      if (failure.reached() > 0) partTransformed = failure;
      termination.endWithError(failure);
    } catch (const RunError& error) {
      termination.endWithError(error);
    } catch (const BreakPressed&) {
      termination.endWithBreak();
    } catch (const KeysRanOut&) {
      termination.endNormally(ExitStatus::Failure);
    }
  } catch (const RunEnded& end) {
    return {end.status, dialogue.overlongName(), partTransformed};
  }
}

}  // namespace varko
