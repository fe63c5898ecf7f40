#include "support/pty/PtyRun.h"

namespace varko::e2e {

const char* programUnderTest() {
  return VARKO_BINARY;
}

}  // namespace varko::e2e
