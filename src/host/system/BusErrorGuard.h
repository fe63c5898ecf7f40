#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "seams/HostFiles.h"

namespace varko::host {

// How far a guarded change of mapped bytes got: all of them, or up to the page that could not be
// had.
struct GuardedChange {
  std::size_t done = 0;
  bool faulted = false;
};

// Applies `change` to `bytes`, a file's bytes from `offset` mapped into memory, a page at a time
// and front to back, with SIGBUS caught while it runs: a page that cannot be had (past the end
// of a file shortened meanwhile, or not coming in from the medium) ends the change at the start of
// that page instead of ending the process. Each page is a call of its own, so a page that could
// not be had has none of its bytes changed, or has left the file. A SIGBUS from anywhere else is
// met as it would have been without the guard. One guarded change at a time.
GuardedChange changeGuarded(std::span<std::uint8_t> bytes, std::int64_t offset,
                            const InPlaceChange& change);

}  // namespace varko::host
