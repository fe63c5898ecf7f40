/*
 * Helps tests interrupt a real process in the middle of its work: it supplies a large input,
 * watches the kernel's count of written bytes and stops the process once that count rises.
 */
#include "e2e/CommandLineRuns.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace varko::e2e {
namespace {

using namespace std::chrono_literals;

// What the process has handed to write calls so far, as the kernel counts it.
std::int64_t bytesWritten(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string field;
  std::int64_t value = 0;
  while (io >> field >> value) {
    if (field == "wchar:") return value;
  }
  return -1;
}

}  // namespace

std::int64_t stopMidTransform(PtyRun& run) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  // Covers both 0, nothing written yet, and -1, no count to be read.
  while (bytesWritten(run.pid()) <= 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << "the transform wrote nothing\n" << run.received();
      return -1;
    }
    std::this_thread::sleep_for(100us);
  }
  run.sendSignal(SIGSTOP);
  if (!run.waitUntilStopped()) {
    ADD_FAILURE() << "the run did not stop\n" << run.received();
    return -1;
  }
  // Read again, because the process may have written more between the last poll and the stop.
  return bytesWritten(run.pid());
}

const std::string& largeContent() {
  static const std::string content = [] {
    std::string bytes(std::size_t{128} << 20, '\0');
    // The fixed seed makes the content the same in every test run.
    std::uint64_t state = 0x5EED;
    for (char& byte : bytes) {
      state = state * 6364136223846793005u + 1442695040888963407u;
      // The top byte is used because the low bits of such a generator repeat after short periods.
      byte = static_cast<char>(state >> 56);
    }
    return bytes;
  }();
  return content;
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace varko::e2e
