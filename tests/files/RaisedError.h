#pragma once

#include "errors/RunError.h"

namespace varko::test {

// The number of the RunError that `call` raises; 0 when it raises none.
template <typename Call>
int raisedError(Call&& call) {
  try {
    call();
  } catch (const RunError& error) {
    return error.number();
  }
  return 0;
}

}  // namespace varko::test
