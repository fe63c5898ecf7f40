/*
 * Checks how a run error becomes text. A RunError made of a number and an ErrorLocation goes
 * through errorReport, which joins the message for the number, the module name and the two halves
 * of the location. The messages are then checked on their own through messageOf, and the values
 * that ErrorLocation derives from a place in the source through of and at.
 */
#include <gtest/gtest.h>

#include <source_location>

#include "errors/ErrorReport.h"

namespace varko {
namespace {

struct ReportCase {
  int number;
  ErrorLocation location;
  // Compared whole, so the line breaks at both ends and the three spaces before "at" count.
  const char* expected;
};

class ErrorReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ErrorReportTest, ReportsMessageModuleAndLocation) {
  const ReportCase& c = GetParam();
  EXPECT_EQ(errorReport(RunError(ErrorNumber{c.number}, c.location)), c.expected);
}

// Both halves of the location come out as four upper-case hex digits padded with zeros: {1, 2}
// gives 0001:0002. Numbers 1 and 255 have no message of their own and fall back to "Unprintable
// error".
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorReportTest,
    ::testing::Values(
        ReportCase{
            76, {0x1A2B, 0x0C3D}, "\r\nPath not found in module ZAFREN   at address 1A2B:0C3D\r\n"},
        ReportCase{5,
                   {0, 0xFFFF},
                   "\r\nIllegal function call in module ZAFREN   at address 0000:FFFF\r\n"},
        ReportCase{62,
                   {0xABCD, 0x00EF},
                   "\r\nInput past end of file in module ZAFREN   at address ABCD:00EF\r\n"},
        ReportCase{
            75, {1, 2}, "\r\nPath/File access error in module ZAFREN   at address 0001:0002\r\n"},
        ReportCase{1, {1, 2}, "\r\nUnprintable error in module ZAFREN   at address 0001:0002\r\n"},
        ReportCase{
            255, {1, 2}, "\r\nUnprintable error in module ZAFREN   at address 0001:0002\r\n"}));

TEST(ErrorMessages, NumbersOfTheTableHaveTheirMessages) {
  const std::pair<int, std::string_view> cases[] = {{7, "Out of memory"},
                                                    {24, "Device timeout"},
                                                    {25, "Device fault"},
                                                    {27, "Out of paper"},
                                                    {52, "Bad file name or number"},
                                                    {53, "File not found"},
                                                    {54, "Bad file mode"},
                                                    {55, "File already open"},
                                                    {57, "Device I/O error"},
                                                    {61, "Disk full"},
                                                    {63, "Bad record number"},
                                                    {64, "Bad file name"},
                                                    {67, "Too many files"},
                                                    {68, "Device unavailable"},
                                                    {70, "Permission denied"},
                                                    {71, "Disk not ready"},
                                                    {72, "Disk-media error"},
                                                    {6, "Overflow"},
                                                    {11, "Division by zero"},
                                                    {69, "Communication-buffer overflow"},
                                                    {3, "Unprintable error"},
                                                    {77, "Unprintable error"}};
  // A mismatch does not stop the loop, so the streamed number tells which row failed. The last two
  // rows, 3 and 77, expect the fallback text.
  for (const auto& [number, message] : cases) EXPECT_EQ(messageOf(number), message) << number;
}

TEST(ErrorLocation, EachCallSiteHasItsOwnValue) {
  // Both calls stand in one file, so they share the segment, and what tells them apart has to be
  // in the rest of the value.
  const ErrorLocation first = ErrorLocation::of(std::source_location::current());
  const ErrorLocation second = ErrorLocation::of(std::source_location::current());
  EXPECT_NE(first, second);
  EXPECT_EQ(first.segment, second.segment);
}

// The paths agree from src/ on, and what stands before that must not count, or one error would
// report different addresses from different build directories. Going from 40 to 41 does change the
// value.
TEST(ErrorLocation, DoesNotDependOnWhereTheProgramWasBuilt) {
  EXPECT_EQ(ErrorLocation::at("/home/a/varko/src/files/BinaryFile.cpp", 40, 7),
            ErrorLocation::at("/tmp/ci/src/files/BinaryFile.cpp", 40, 7));
  EXPECT_NE(ErrorLocation::at("/tmp/ci/src/files/BinaryFile.cpp", 40, 7),
            ErrorLocation::at("/tmp/ci/src/files/BinaryFile.cpp", 41, 7));
}

}  // namespace
}  // namespace varko
