// report_run_test.cpp -- the monthly report as whole runs of biorhythm-headless
// print it: the printer file the run leaves behind, byte for byte.
// (report_test.cpp checks the report module itself, day by day.)
#include <gtest/gtest.h>

#include <string>

#include "support/device.h"
#include "support/run_headless.h"

namespace {

std::string ExpectedSampleReport() {
  const std::string text = ReadWholeFile(TestDataPath("report_sample_july1994.txt"));
  EXPECT_FALSE(text.empty());
  return text;
}

const std::string SampleChart = KeysUpToChart("Sample", "11 20 1955", "7 1994");

TEST(ReportRun, SampleJuly1994IsPrintedByteForByte) {
  HeadlessRun run = RunHeadless(SampleChart + "y\nn\n");
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Printed, ExpectedSampleReport());
}

// The second chart of a run computes every day afresh, and the printer file
// keeps the first report.
TEST(ReportRun, TwoReportsInOneRunFollowEachOther) {
  HeadlessRun run = RunHeadless(SampleChart + "y\ny\nSample\n11 20 1955\n7 1994\ny\nn\n");
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  const std::string expected = ExpectedSampleReport();
  EXPECT_EQ(run.Printed, expected + expected);
}

TEST(ReportRun, NoReportWithoutYes) {
  HeadlessRun run = RunHeadless(SampleChart + "n\nn\n");
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Printed, "");
}

}  // namespace
