#pragma once

#include <cstdint>
#include <string>

#include "seams/Clock.h"
#include "seams/OutputStream.h"

namespace varko {

// The line that says how far a file has got, counting only the bytes from `from` on:
// "NOTES.TXT: 37% (388 of 1024 MiB)".
std::string progressLine(const std::string& name, std::int64_t from, std::int64_t done,
                         std::int64_t length);

// How far the transform of one file has got, on `errors`: one line rewritten in place, shown
// only once the file has taken longer than about a second on `clock`, and only when `shown`
// (the standard error is a terminal and the run is not quiet).
class FileProgress {
 public:
  FileProgress(std::string name, std::int64_t from, std::int64_t length, bool shown, Clock& clock,
               OutputStream& errors);
  // Takes the line away again.
  ~FileProgress();
  FileProgress(const FileProgress&) = delete;
  FileProgress& operator=(const FileProgress&) = delete;

  // `done`: the position up to which the file is new.
  void update(std::int64_t done);

 private:
  void write(std::string_view bytes);

  std::string name_;
  std::int64_t from_;
  std::int64_t length_;
  bool shown_;
  Clock& clock_;
  OutputStream& errors_;
  bool showing_ = false;
  double start_;
  double lastShown_ = -1e9;
};

}  // namespace varko
