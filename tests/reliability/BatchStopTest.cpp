// A batch of many small files, whose syncs are grouped, ended by SIGTERM at moments spread over
// its run: every file is told, and as it is told (transformed, or not started and untouched),
// also those whose group was still waiting for its sync.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Descriptor.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/ScratchDirectory.h"

namespace varko::reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int fileCount = 2000;
constexpr std::size_t fileSize = 3000;
constexpr std::string_view password = "secret";  // key 646

std::string contentOf(int file) {
  std::string bytes(fileSize, '\0');
  for (std::size_t i = 0; i < fileSize; ++i) bytes[i] = static_cast<char>(file * 31 + i * 7);
  return bytes;
}

// `varko -k 646 -- FILE...` in `folder`, standard error into `errors`, sent SIGTERM `delay`
// after it has begun to write the first file (its handlers are set up by then). The wait status.
int runStoppedAfter(const fs::path& folder, const std::vector<std::string>& names,
                    const fs::path& errors, std::chrono::microseconds delay) {
  const fs::path first = folder / names.front();
  const fs::file_time_type untouched = fs::last_write_time(first) - std::chrono::hours(1);
  fs::last_write_time(first, untouched);
  std::vector<std::string> words = {VARKO_PROGRAM, "-k", "646", "--"};
  words.insert(words.end(), names.begin(), names.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const Descriptor errorFile = openForWriting(errors);
  const pid_t pid = fork();
  if (pid < 0) failWithErrno("fork");
  if (pid == 0) {
    dup2(errorFile.get(), STDERR_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  int status = 0;
  bool ended = false;
  const auto reaped = [&] { return ended = ended || waitpid(pid, &status, WNOHANG) == pid; };
  while (fs::last_write_time(first) == untouched && !reaped() &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100us);
  }
  std::this_thread::sleep_for(delay);
  if (!reaped()) kill(pid, SIGTERM);
  while (!reaped()) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the run did not end within 30 s";
      break;
    }
    std::this_thread::sleep_for(1ms);
  }
  return status;
}

TEST(BatchStop, EveryFileIsToldAsItIsWhereverTheRequestToStopComes) {
  const e2e::ScratchDirectory scratch;
  // Beside the files, not among them, and this run's own: other runs of the test may be going on.
  const e2e::ScratchDirectory beside;
  std::vector<std::string> names;
  for (int i = 0; i < fileCount; ++i) names.push_back("f" + std::to_string(1000 + i));
  const std::regex told("varko: (f[0-9]+): (.*)");

  int endedBySignal = 0;
  for (const auto delay : {5ms, 20ms, 40ms, 80ms, 160ms}) {
    SCOPED_TRACE(std::to_string(delay.count()) + " ms");
    for (int i = 0; i < fileCount; ++i) e2e::writeFile(scratch.path() / names[i], contentOf(i));
    const fs::path errors = beside.path() / "errors";
    const int status = runStoppedAfter(scratch.path(), names, errors, delay);
    endedBySignal += WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;

    std::map<std::string, std::string> lines;
    std::istringstream text(e2e::readFile(errors));
    fs::remove(errors);
    for (std::string line; std::getline(text, line);) {
      // The notice that the request was heard, the moment it came, names no file.
      if (line.starts_with("varko: stopping ")) continue;
      std::smatch match;
      ASSERT_TRUE(std::regex_match(line, match, told)) << line;
      lines[match[1]] = match[2];
    }
    for (int i = 0; i < fileCount; ++i) {
      const std::string now = e2e::readFile(scratch.path() / names[i]);
      const auto line = lines.find(names[i]);
      ASSERT_NE(line, lines.end()) << names[i] << " was not told";
      if (line->second == "not started") {
        EXPECT_TRUE(now == contentOf(i)) << names[i];
      } else {
        EXPECT_EQ(line->second, std::to_string(fileSize) + " bytes transformed") << names[i];
        EXPECT_TRUE(now == test::referenceTransform(contentOf(i), password)) << names[i];
      }
    }
  }
  EXPECT_GT(endedBySignal, 0) << "every run ended before its request to stop";
}

}  // namespace
}  // namespace varko::reliability
