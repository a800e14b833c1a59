// report_test.cpp -- the monthly report of whole runs of biorhythm-headless,
// read from the printer file the run leaves behind.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/run_headless.h"

namespace {

std::string ExpectedSampleReport() {
  const std::string path = std::string(SOURCE_DIR) + "/tests/data/report_sample_july1994.txt";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << path;
  return text.str();
}

const std::string SampleChart = KeysUpToChart("Sample", "11 20 1955", "7 1994");

TEST(ReportRun, SampleJuly1994IsPrintedByteForByte) {
  HeadlessRun run = RunHeadless(SampleChart + "y\nn\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.printed, ExpectedSampleReport());
}

// The second chart of a run computes every day afresh, and the printer file
// keeps the first report.
TEST(ReportRun, TwoReportsInOneRunFollowEachOther) {
  HeadlessRun run = RunHeadless(SampleChart + "y\ny\nSample\n11 20 1955\n7 1994\ny\nn\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string expected = ExpectedSampleReport();
  EXPECT_EQ(run.printed, expected + expected);
}

TEST(ReportRun, NoReportWithoutYes) {
  HeadlessRun run = RunHeadless(SampleChart + "n\nn\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.printed, "");
}

}  // namespace
