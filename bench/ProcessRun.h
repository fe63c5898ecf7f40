#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace varko::bench {

// What one finished process cost, by the system's own accounting.
struct ProcessCost {
  double seconds = 0.0;        // from its start until it was reaped
  double peakMebibytes = 0.0;  // its largest resident set
  // The bytes it moved through read and write calls (and their kin): a file changed through a
  // mapping moves next to none of its own.
  std::int64_t transferredBytes = 0;
};

// Runs `command` in `directory` with the bytes of `input` as its standard input, which then
// ends, and its output thrown away. A first word without a "/" is looked up in PATH. A run
// that does not exit with status 0 is a std::runtime_error.
ProcessCost runProcess(const std::vector<std::string>& command,
                       const std::filesystem::path& directory, std::string_view input);

}  // namespace varko::bench
