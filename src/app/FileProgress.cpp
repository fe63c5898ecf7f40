#include "app/FileProgress.h"

#include <string_view>

#include "host/terminal/ControlSequences.h"

namespace varko {
namespace {

// In seconds.
constexpr double quietStart = 1.0;
constexpr double redrawEvery = 0.2;
constexpr std::int64_t mebibyte = std::int64_t{1} << 20;

}  // namespace

std::string progressLine(const std::string& name, std::int64_t from, std::int64_t done,
                         std::int64_t length) {
  const std::int64_t total = length - from;
  const std::int64_t percent = total > 0 ? (done - from) * 100 / total : 100;
  return name + ": " + std::to_string(percent) + "% (" + std::to_string((done - from) / mebibyte) +
         " of " + std::to_string(total / mebibyte) + " MiB)";
}

FileProgress::FileProgress(std::string name, std::int64_t from, std::int64_t length, bool shown,
                           Clock& clock, OutputStream& errors)
    : name_(std::move(name)),
      from_(from),
      length_(length),
      shown_(shown),
      clock_(clock),
      errors_(errors),
      start_(clock.now()) {}

FileProgress::~FileProgress() {
  if (showing_) write(host::sequence::startOfClearedLine);
}

void FileProgress::update(std::int64_t done) {
  if (!shown_ || done >= length_) return;
  const double now = clock_.now();
  if (now - start_ < quietStart || now - lastShown_ < redrawEvery) return;
  lastShown_ = now;
  showing_ = true;
  write(std::string(host::sequence::startOfClearedLine) +
        progressLine(name_, from_, done, length_));
}

void FileProgress::write(std::string_view bytes) {
  errors_.write(bytes);
  errors_.flush();
}

}  // namespace varko
