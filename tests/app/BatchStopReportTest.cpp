// What the command line says when a request to stop ends the run during a file: how far the file
// got and the command that finishes it, or, for -o, that nothing was written; then the files not
// started.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "app/BatchStopReport.h"
#include "support/fakes/FakeClock.h"
#include "support/fakes/StringOutput.h"

namespace varko {
namespace {

struct Case {
  const char* name;
  TransformOptions options;
  std::int64_t done;  // of 9 bytes; -1: the transform failed
  std::string lines;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class StopLines : public ::testing::TestWithParam<Case> {};

TEST_P(StopLines, SayHowFarTheFileGotAndWhatWasNotStarted) {
  test::FakeClock clock;
  test::StringOutput errors;
  BatchStopReport report(GetParam().options, false, clock, errors, host::CharacterSet::Utf8);
  const std::vector<std::string> later = {"NEXT"};
  report.startFile("BIG", later);
  const std::string lines = GetParam().done < 0
                                ? report.failedLines(SIGTERM)
                                : report.stoppedLines(SIGTERM, {"BIG", GetParam().done, 9});
  EXPECT_EQ(lines, GetParam().lines + "varko: NEXT: not started\n");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, StopLines,
    ::testing::Values(
        Case{"InPlace",
             {.keyNumber = 646},
             5,
             "varko: BIG: stopped at byte 5 of 9; finish it with: varko -k 646 --from 5 BIG\n"},
        Case{"InPlaceWhole", {.keyNumber = 646}, 9, "varko: BIG: 9 bytes transformed\n"},
        Case{"InPlaceWholeQuiet", {.keyNumber = 646, .quiet = true}, 9, ""},
        Case{"Output",
             {.keyNumber = 646, .output = "OUT"},
             5,
             "varko: BIG -> OUT: stopped at byte 5 of 9; nothing written to OUT\n"},
        Case{"StandardOutput",
             {.keyNumber = 646, .output = "-"},
             5,
             "varko: BIG -> -: stopped at byte 5 of 9\n"},
        Case{"OutputFailed",
             {.keyNumber = 646, .output = "OUT"},
             -1,
             "varko: BIG -> OUT: failed; nothing written to OUT\n"},
        Case{"InPlaceFailed", {.keyNumber = 646}, -1, "varko: BIG: failed\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varko
