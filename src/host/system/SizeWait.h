#pragma once

#include "host/system/Terminal.h"

namespace varko::host {

// Before the first screen: a terminal smaller than the smallest screen gets one plain line with
// the size it has and the size it needs (again after each resize that is still too small), and is
// waited on until it has grown enough (true), or until Ctrl-C is typed, the terminal hangs up or
// a stop request (SignalSet.h) arrives (false). Other keys typed meanwhile are dropped.
bool awaitUsableSize(Terminal& terminal);

}  // namespace varko::host
