// The program's own wiring with a clock that never waits: a stand-in for varko in the
// reliability tests, which run it hundreds of times and kill it mid-transform.
#include "InstantClock.h"
#include "app/Wiring.h"

int main() {
  varko::test::InstantClock clock;
  return static_cast<int>(varko::runDialogueOnHost(clock));
}
