// transcript_test.cpp -- the program's text as biorhythm-headless writes it
// with --transcript: the prompts and messages drawn, the echo of typing with
// its edits, and the chart in words, whose classes must be the letters the
// same run's report prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_headless.h"

namespace {

HeadlessOptions WithTranscript() {
  HeadlessOptions options;
  options.Frames = false;
  options.Transcript = true;
  return options;
}

// The lines from the first that starts with from, up to (not with) the first
// after it that starts with until.
std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& from,
                                 const std::string& until) {
  auto starts = [](const std::string& prefix) {
    return [prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; };
  };
  auto first = std::find_if(lines.begin(), lines.end(), starts(from));
  if (first == lines.end()) return {};
  auto last = std::find_if(first + 1, lines.end(), starts(until));
  return {first, last};
}

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::istringstream in(row.substr(row.find(' ') + 1));
  for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
  return cells;
}

// A report's day rows: day number -> its three letters, read from the
// fixed columns a reader of the paper sees (blank before birth).
std::map<int, std::string> ReportLetters(const std::string& report) {
  std::map<int, std::string> letters;
  std::istringstream in(report);
  const std::regex dayRow(R"(^ +[A-Za-z]+ +[A-Za-z]+ +([0-9]+) +-?[0-9]+ .*)");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch match;
    if (!std::regex_match(line, match, dayRow) || line.size() < 71) continue;
    letters[std::stoi(match[1])] = {line[48], line[59], line[70]};
  }
  return letters;
}

// The words a screen reader is to hear for each of the report's letters.
const std::map<char, std::string> WordsOfLetter = {
    {'A', "high"}, {'B', "above the median"}, {'*', "at the median"},
    {'C', "below the median"}, {'D', "low"}, {' ', "none (before birth)"},
};

// The whole typical run, in the order a listener meets it.
TEST(Transcript, TypicalRunInOrder) {
  HeadlessRun run = RunHeadless("\nSample\n11 20 1955\n7 1994\nn\nn\n", WithTranscript());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::vector<std::string> expected = {
      "drawn 0 Welcome to my Biorhythm program",
      "drawn 0 Please enter your name:",
      "typed Sample",
      "line-end",
      "drawn 0 Please enter your date of birth with full year, like ",
      "drawn 0 this : 11 20 1955 ",
      "typed 11 20 1955",
      "line-end",
      "drawn 0 This is Sample's birth date: (11/20/1955)",
      "drawn 0 Please enter month and year of biorhythm requested  ",
      "drawn 0 like this:  7 1994",
      "typed 7 1994",
      "line-end",
      "drawn 2 Calculated for Sample     (11/20/1955)",
      "drawn 2 July",
      "drawn 2 1994",
  };
  std::vector<std::string> dialogs = Between(run.Transcript, "drawn 0 Welcome", "drawn 2 1    3");
  EXPECT_EQ(dialogs, expected);
  // The title's texts come before, the closing question after the chart.
  ASSERT_FALSE(run.Transcript.empty());
  EXPECT_EQ(run.Transcript.front().rfind("drawn 1 ", 0), 0u) << run.Transcript.front();
  std::vector<std::string> end(run.Transcript.end() - 5, run.Transcript.end());
  EXPECT_EQ(end, (std::vector<std::string>{"typed n", "line-end", "drawn 2 Would you like another?  (Y/N)  ",
                                           "typed n", "line-end"}));
}

// The chart's three steps as a listener meets them: every text drawn, the
// print question last; then the table in words, its heading and one row a
// day; then the echo of the answer. Nothing else comes between.
TEST(Transcript, ChartDrawnThenDescribedThenAsked) {
  HeadlessRun run = RunHeadless("\nSample\n11 20 1955\n2 1994\nn\nn\n", WithTranscript());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::vector<std::string> chart = Between(run.Transcript, "drawn 2 Calculated for", "line-end");
  const std::vector<std::string> drawn = {
      "drawn 2 Calculated for Sample     (11/20/1955)",
      "drawn 2 Febuary",
      "drawn 2 1994",
      "drawn 2 1    3    5    7    9   11   13   15   17   19   21   23   25   27",
      "drawn 2 2    4    6    8   10   12   14   16   18   20   22   24   26   28",
      "drawn 2 Physical =         Emotional=         Intellect =",
      "drawn 2     DO YOU WANT A PRINT OUT? (Y/N) - Make sure printer is turned on!!",
      "table 2 Biorhythm of Sample, born 11/20/1955, for Febuary 1994",
      "row Day\tPhysical\tEmotional\tIntellectual",
  };
  constexpr std::size_t Days = 28;
  ASSERT_EQ(chart.size(), drawn.size() + Days + 1) << testing::PrintToString(chart);
  EXPECT_EQ(std::vector<std::string>(chart.begin(), chart.begin() + drawn.size()), drawn);
  for (std::size_t day = 1; day <= Days; ++day)
    EXPECT_EQ(chart[drawn.size() + day - 1].rfind("row " + std::to_string(day) + "\t", 0), 0u)
        << chart[drawn.size() + day - 1];
  EXPECT_EQ(chart.back(), "typed n");
}

// The chart in words, against the report of the same run, for a whole month,
// a month with the birthday in it, and a February.
struct ChartCase {
  const char* Label;
  const char* Birth;
  const char* Month;
  const char* Caption;
  int Days;
};

void PrintTo(const ChartCase& c, std::ostream* out) { *out << c.Label; }

class TranscriptChart : public ::testing::TestWithParam<ChartCase> {};

TEST_P(TranscriptChart, TableHoldsTheReportsClassesInWords) {
  const ChartCase& c = GetParam();
  HeadlessRun run = RunHeadless(KeysUpToChart("Sample", c.Birth, c.Month) + "y\nn\n", WithTranscript());
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  std::vector<std::string> table = Between(run.Transcript, "table ", "typed");
  ASSERT_EQ(table.size(), static_cast<std::size_t>(c.Days) + 2) << run.Dir;
  EXPECT_EQ(table[0], std::string("table 2 ") + c.Caption);
  EXPECT_EQ(Cells(table[1]), (std::vector<std::string>{"Day", "Physical", "Emotional", "Intellectual"}));
  std::map<int, std::string> letters = ReportLetters(run.Printed);
  ASSERT_EQ(letters.size(), static_cast<std::size_t>(c.Days)) << run.Printed;
  for (int day = 1; day <= c.Days; ++day) {
    std::vector<std::string> cells = Cells(table[day + 1]);
    ASSERT_EQ(cells.size(), 4u) << table[day + 1];
    EXPECT_EQ(cells[0], std::to_string(day));
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(cells[r + 1], WordsOfLetter.at(letters[day][r])) << c.Label << ", day " << day << ", rhythm " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Months, TranscriptChart,
    ::testing::Values(ChartCase{"July1994", "11 20 1955", "7 1994", "Biorhythm of Sample, born 11/20/1955, for July 1994", 31},
                      ChartCase{"BirthMonth", "3 17 1990", "3 1990", "Biorhythm of Sample, born 3/17/1990, for March 1990", 31},
                      ChartCase{"February", "11 20 1955", "2 1994", "Biorhythm of Sample, born 11/20/1955, for Febuary 1994", 28}),
    [](const auto& testCase) { return std::string(testCase.param.Label); });

// The echo as a listener follows it: edits arrive as edits, in order, and
// characters arrive as UTF-8 whatever their code in the program.
struct EchoCase {
  const char* Label;
  std::string Keys;  // typed at the name prompt, Enter after
  std::vector<std::string> Lines;
};

void PrintTo(const EchoCase& c, std::ostream* out) { *out << c.Label; }

class TranscriptEcho : public ::testing::TestWithParam<EchoCase> {};

TEST_P(TranscriptEcho, NamePromptEcho) {
  const EchoCase& c = GetParam();
  HeadlessRun run = RunHeadless("\n" + c.Keys + "\n\x03", WithTranscript());
  EXPECT_EQ(run.ExitCode, 255) << run.Err;
  std::vector<std::string> echo = Between(run.Transcript, "drawn 0 Please enter your name:", "drawn 0 Please enter your date");
  ASSERT_FALSE(echo.empty());
  echo.erase(echo.begin());
  EXPECT_EQ(echo, c.Lines);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TranscriptEcho,
    ::testing::Values(
        EchoCase{"Backspace", "Samx\bple", {"typed Samx", "rubout", "typed ple", "line-end"}},
        EchoCase{"EscapeRubsOutTheLine", "Ab\x1b" "C", {"typed Ab", "rubout", "rubout", "typed C", "line-end"}},
        EchoCase{"BackspaceOnAnEmptyLineSaysNothing", "\b\bX", {"typed X", "line-end"}},
        EchoCase{"AccentsAsUtf8", "Jos\xc3\xa9 M\xc3\xbcller", {"typed Jos\xc3\xa9 M\xc3\xbcller", "line-end"}},
        EchoCase{"CharacterTheSetLacksIsNotSaid", "S\xc3\xb8ren", {"typed Sren", "line-end"}}),
    [](const auto& testCase) { return std::string(testCase.param.Label); });

// The line after the name prompt is the birth date's; a break there is said
// as the screen shows it, and the transcript is whole at the end.
TEST(Transcript, BreakIsEchoedAndEndsTheLine) {
  HeadlessRun run = RunHeadless("\nSample\n11 2\x03", WithTranscript());
  EXPECT_EQ(run.ExitCode, 255);
  std::vector<std::string> end(run.Transcript.end() - 2, run.Transcript.end());
  EXPECT_EQ(end, (std::vector<std::string>{"typed 11 2^C", "line-end"}));
}

TEST(Transcript, FailedWriteEndsTheRunWithTheReason) {
  HeadlessOptions options;
  options.Frames = false;
  options.ExtraArgs = {"--transcript", "/dev/full"};
  HeadlessRun run = RunHeadless("\nSample\n", options);
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_NE(run.Err.find("cannot write the transcript file /dev/full: No space left on device"), std::string::npos)
      << run.Err;
}

}  // namespace
