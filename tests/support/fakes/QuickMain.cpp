// The program's own wiring with a clock that never waits: a stand-in for varko in the
// reliability tests, which run it hundreds of times and kill it mid-transform.
#include "app/Wiring.h"
#include "support/fakes/InstantClock.h"

int main() {
  varko::test::InstantClock clock;
  return static_cast<int>(varko::runDialogueOnHost(clock));
}
