// A file on a tmpfs, changed through a mapping, shortened by another process while the program
// transforms it: the run ends with the report of a failing read or write, as the file rules
// give it, never with a crash, and every byte that the file still holds is transformed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "QuickRun.h"
#include "support/fakes/ReferenceKeystream.h"
#include "support/pty/ScratchDirectory.h"

namespace varko::reliability {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::string_view password = "shortened";
constexpr std::size_t fileSize = std::size_t{256} << 20;  // long enough to be shortened midway
constexpr std::uintmax_t shortenedSize = (std::uintmax_t{1} << 20) + 5;

TEST(ShortenedFile, TheRunEndsWithTheReportOfAFailingTransferAndKeepsWhatItTransformed) {
  const std::optional<fs::path> tmpfs = e2e::tmpfsFolder();
  if (!tmpfs) GTEST_SKIP() << "no writable tmpfs at /dev/shm";
  const e2e::ScratchDirectory scratch(*tmpfs);
  const fs::path file = scratch.path() / "DATA.BIN";
  const std::string content(fileSize, '\0');
  e2e::writeFile(file, content);
  const fs::file_time_type untouched = fs::last_write_time(file) - std::chrono::hours(1);
  fs::last_write_time(file, untouched);
  const fs::path output = scratch.path() / "output.txt";

  QuickRun run(scratch.path(), "data.bin\rEP" + std::string(password) + "\r",
               {output, "/dev/null"});
  const auto deadline = Clock::now() + 30s;
  while (run.running() && fs::last_write_time(file) == untouched) {
    ASSERT_LT(Clock::now(), deadline) << "the run never began to write";
    std::this_thread::sleep_for(100us);
  }
  fs::resize_file(file, shortenedSize);
  run.wait();

  ASSERT_EQ(run.exitCode(), 1) << "the run ended before the file was shortened, or crashed";
  EXPECT_TRUE(std::regex_search(
      e2e::readFile(output),
      std::regex("Path/File access error in module ZAFREN   at address [0-9A-F]{4}:[0-9A-F]{4}")))
      << e2e::readFile(output);
  EXPECT_TRUE(e2e::readFile(file) ==
              test::referenceTransform(content.substr(0, shortenedSize), password));
}

}  // namespace
}  // namespace varko::reliability
