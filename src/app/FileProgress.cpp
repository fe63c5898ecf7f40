#include "app/FileProgress.h"

#include <unistd.h>

#include <string_view>

#include "host/system/WriteAll.h"

namespace varko {
namespace {

using namespace std::chrono_literals;

constexpr auto quietStart = 1s;
constexpr auto redrawEvery = 200ms;
constexpr std::int64_t mebibyte = std::int64_t{1} << 20;
// Back to the start of the line and cleared to its end.
constexpr std::string_view clearLine = "\r\x1b[K";

void writeError(std::string_view bytes) {
  host::writeAll(STDERR_FILENO, bytes.data(), bytes.size());
}

}  // namespace

std::string progressLine(const std::string& name, std::int64_t from, std::int64_t done,
                         std::int64_t length) {
  const std::int64_t total = length - from;
  const std::int64_t percent = total > 0 ? (done - from) * 100 / total : 100;
  return name + ": " + std::to_string(percent) + "% (" + std::to_string((done - from) / mebibyte) +
         " of " + std::to_string(total / mebibyte) + " MiB)";
}

FileProgress::FileProgress(std::string name, std::int64_t from, std::int64_t length, bool shown)
    : name_(std::move(name)), from_(from), length_(length), shown_(shown), start_(Clock::now()) {}

FileProgress::~FileProgress() {
  if (showing_) writeError(clearLine);
}

void FileProgress::update(std::int64_t done) {
  if (!shown_ || done >= length_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < quietStart || now - lastShown_ < redrawEvery) return;
  lastShown_ = now;
  showing_ = true;
  writeError(std::string(clearLine) + progressLine(name_, from_, done, length_));
}

}  // namespace varko
