#include "host/system/CoreDumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace varko::host {

void forbidCoreDumps() {
  const rlimit none{.rlim_cur = 0, .rlim_max = 0};
  setrlimit(RLIMIT_CORE, &none);
  // Also keeps a core-dump helper program and ptrace away, which the limit alone does not.
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace varko::host
