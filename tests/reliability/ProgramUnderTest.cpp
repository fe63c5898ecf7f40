#include "support/pty/PtyRun.h"

namespace varko::e2e {

// The terminal runs here start varko_quick, the program's wiring with a clock that never waits.
const char* programUnderTest() {
  return VARKO_QUICK;
}

}  // namespace varko::e2e
