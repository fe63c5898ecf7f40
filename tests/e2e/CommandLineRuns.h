#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/pty/PtyRun.h"

namespace varko::e2e {

// Stops the run (SIGSTOP) once its transform has written a first block; a quiet run with the key
// given writes nothing else. Returns the bytes written by then, or fails the test and returns -1
// when nothing was written or the run did not stop in time.
std::int64_t stopMidTransform(PtyRun& run);

// 128 MiB that do not repeat: large enough that a transform can be caught in the middle.
const std::string& largeContent();

// The words of a command line the program printed.
std::vector<std::string> wordsOf(const std::string& text);

}  // namespace varko::e2e
