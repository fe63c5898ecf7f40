/*
 * Keeps a copy of the bytes at each flush, which later writes leave unchanged.
 */
#include "support/fakes/StringOutput.h"

namespace varko::test {

void StringOutput::flush() {
  flushed_ = bytes_;
  ++flushCount_;
}

}  // namespace varko::test
