#pragma once

#include <cstdint>
#include <string_view>

namespace varko {

// Requests from outside the program to stop the run (the host's signals), as a transform in place
// meets them. While a file is transformed a request is held, so that the file is made whole
// first; a second request stops the transform at the next block boundary. Either way the run
// then ends as the request asked, saying how far the file got.
class StopRequests {
 public:
  virtual ~StopRequests() = default;

  // The transform of the file `name`, `length` bytes long, begins: requests are held from now on.
  virtual void hold(std::string_view name, std::int64_t length) = 0;
  // The first `done` bytes are transformed and written (a block boundary, or the end): true when
  // the transform is to stop here.
  virtual bool stopHere(std::int64_t done) = 0;
  // Whether a request has come since the hold began (it is held). A host whose requests never
  // come has none.
  virtual bool requested() { return false; }
  // The transform has ended at the last boundary and its file is closed, and the requests stay
  // held for another file: the next hold goes on from this one.
  virtual void holdOn() {}
  // The transform has ended at the last boundary and its file is closed: a request that was held
  // ends the run now, and this does not return then.
  virtual void release() = 0;
  // The transform has ended by an error, somewhere after the last boundary: a request that was
  // held ends the run now, as it would have when it came, and this does not return then.
  virtual void abandon() = 0;
  // Before abandon, when the error left the file exactly transformed up to `reached` (every byte
  // before it new, every byte from it on old): the run then ends as a stop there would.
  virtual void failedAt(std::int64_t /*reached*/) {}
};

}  // namespace varko
