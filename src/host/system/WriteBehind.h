#pragma once

#include <cstddef>
#include <cstdint>

namespace varko::host {

// Hands the bytes written to a file to the medium while the writing goes on, some mebibytes at a
// time and without waiting for them: the disk writes while the program works, and the sync before
// the close finds little left to do. On ext4 a gibibyte read, changed, written and synced took
// 0.25-0.31 s so, against 0.5 s with all of the writing left to the sync. Files kept in memory
// have nothing to hand over; devices refuse it, which changes nothing.
//
// It follows one run of consecutive writes at a time, as a pass over a file makes them; a write
// elsewhere begins a new run.
class WriteBehind {
 public:
  void written(int fd, std::int64_t offset, std::size_t count);
  void forget(int fd);

 private:
  int fd_ = -1;
  std::int64_t handedFrom_ = 0;  // the first byte of the run not yet handed to the medium
  std::int64_t end_ = 0;         // the end of the run
};

}  // namespace varko::host
