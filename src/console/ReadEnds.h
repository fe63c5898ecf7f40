#pragma once

namespace varko {

// Reads that end the run throw one of these; the run's one catch hands them to its ends.

// Ctrl-C or Ctrl-Break in a line input.
struct BreakPressed {};

// A single-key read found the redirected input at its end.
struct KeysRanOut {};

}  // namespace varko
