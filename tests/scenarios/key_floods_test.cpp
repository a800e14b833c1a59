// key_floods_test.cpp -- the key floods table (tests/data/key_floods.txt)
// through biorhythm-headless: the keys of the pause marked (--wait-marks), the
// lines read taken from the transcript.
#include <gtest/gtest.h>

#include "console/keys.h"
#include "support/key_floods.h"
#include "support/run_headless.h"

namespace {

class HeadlessKeyFloods : public testing::TestWithParam<KeyFlood> {};

TEST_P(HeadlessKeyFloods, EndAsTheTableSays) {
  const KeyFlood& flood = GetParam();
  HeadlessOptions options;
  options.Transcript = true;
  options.ExtraArgs = {"--wait-marks"};
  HeadlessRun run = RunHeadless(HeadlessInput(flood), options);
  EXPECT_EQ(run.ExitCode, flood.ExitCode) << run.Err;
  std::vector<std::pair<std::string, std::string>> texts;
  for (const std::string& line : run.Transcript) {
    std::size_t blank = line.find(' ');
    texts.emplace_back(line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1));
  }
  std::vector<std::string> lines = EchoedLines(texts);
  ASSERT_GE(lines.size(), LinesIn(flood.Before)) << "the lines before the pause were not all read";
  std::vector<std::string> after(lines.begin() + static_cast<std::ptrdiff_t>(LinesIn(flood.Before)), lines.end());
  EXPECT_EQ(after, flood.LinesAfter);
  // A close ends the run in the pause, at once: no read after it.
  ASSERT_GE(run.Trace.size(), 2u);
  if (flood.During.back() == KeyClosed) {
    EXPECT_EQ(run.Trace[run.Trace.size() - 2].Kind, "delay");
    EXPECT_EQ(run.Trace[run.Trace.size() - 2].Value, 5000);
  }
}

std::string NameOfCase(const testing::TestParamInfo<KeyFlood>& flood) { return CaseName(flood.param); }

INSTANTIATE_TEST_SUITE_P(Table, HeadlessKeyFloods, testing::ValuesIn(ReadKeyFloods()), NameOfCase);

}  // namespace
