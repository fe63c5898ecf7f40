#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace varko::reliability {

using namespace std::chrono_literals;

struct PtyOptions {
  // Standard output into this file instead of the terminal.
  std::optional<std::filesystem::path> standardOutput;
  // Standard input from these bytes, which then end, instead of the terminal.
  std::optional<std::string> keys;
};

// varko_quick started in `directory` on a pseudo-terminal (its controlling terminal, and its
// standard handles unless redirected), keeping every byte it writes to the terminal.
class PtyTranscript {
 public:
  explicit PtyTranscript(const std::filesystem::path& directory, const PtyOptions& options = {});
  ~PtyTranscript();
  PtyTranscript(const PtyTranscript&) = delete;
  PtyTranscript& operator=(const PtyTranscript&) = delete;

  // Sends the bytes a terminal sends for key presses.
  void type(std::string_view bytes);
  // Follows the terminal's output until `condition` holds; false when the run ended or the
  // time ran out first.
  bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s);
  // Until `text` is shown on the terminal (see shownText).
  bool waitFor(std::string_view text, std::chrono::milliseconds timeout = 10s);
  bool waitForExit(std::chrono::milliseconds timeout = 10s);
  // Follows the terminal's output for a while.
  void follow(std::chrono::milliseconds duration);

  // Everything the program wrote to the terminal so far, byte for byte.
  const std::string& output() const { return output_; }
  // Whether the terminal echoes what is typed, as a terminal in its ordinary settings does.
  bool echoes() const;
  std::optional<int> exitCode() const;

 private:
  // Reads what is there within `timeout`; false when nothing came.
  bool readOutput(std::chrono::milliseconds timeout);
  void reap();

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string output_;
};

// The characters of `bytes` with every control sequence and control code taken out and
// `separator` in its place. Frames skip unchanged cells by moving the cursor, so with a blank
// as the separator the texts of a screen read as they are shown.
std::string withoutControls(std::string_view bytes, std::string_view separator);

}  // namespace varko::reliability
