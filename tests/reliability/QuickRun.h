#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varko::reliability {

// Where a redirected run's standard output and standard error go.
struct OutputFiles {
  std::filesystem::path standardOutput = "/dev/null";
  std::filesystem::path standardError = "/dev/null";
};

// varko_quick started in `directory` (its drive C:) with the bytes of `keys` as its standard
// input, which then ends; neither handle is a terminal.
class QuickRun {
 public:
  QuickRun(const std::filesystem::path& directory, std::string_view keys,
           const OutputFiles& outputs = {});
  // `program` with `arguments` instead (varko's command line, say), the same way.
  QuickRun(const std::filesystem::path& program, const std::vector<std::string>& arguments,
           const std::filesystem::path& directory, std::string_view keys,
           const OutputFiles& outputs = {});
  // A run still going is killed.
  ~QuickRun();
  QuickRun(const QuickRun&) = delete;
  QuickRun& operator=(const QuickRun&) = delete;

  // False once the run has ended (it is reaped then).
  bool running();
  void kill();
  void wait();

  // The exit status of a run that ended by itself.
  std::optional<int> exitCode() const;
  // The signal that ended the run.
  std::optional<int> signal() const;

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};

// How a child ended, from its wait status.
std::optional<int> exitCodeOf(int status);
std::optional<int> signalOf(int status);

}  // namespace varko::reliability
