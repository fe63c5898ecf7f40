#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace varko {

// The line that says how far a file has got, counting only the bytes from `from` on:
// "NOTES.TXT: 37% (388 of 1024 MiB)".
std::string progressLine(const std::string& name, std::int64_t from, std::int64_t done,
                         std::int64_t length);

// How far the transform of one file has got, on standard error: one line rewritten in place,
// shown only once the file has taken longer than about a second, and only when `shown` (the
// standard error is a terminal and the run is not quiet).
class FileProgress {
 public:
  FileProgress(std::string name, std::int64_t from, std::int64_t length, bool shown);
  // Takes the line away again.
  ~FileProgress();
  FileProgress(const FileProgress&) = delete;
  FileProgress& operator=(const FileProgress&) = delete;

  // `done`: the position up to which the file is new.
  void update(std::int64_t done);

 private:
  using Clock = std::chrono::steady_clock;

  std::string name_;
  std::int64_t from_;
  std::int64_t length_;
  bool shown_;
  bool showing_ = false;
  Clock::time_point start_;
  Clock::time_point lastShown_{};
};

}  // namespace varko
