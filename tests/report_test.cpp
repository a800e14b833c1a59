// report_test.cpp -- the monthly report through the real printer channel into
// a temporary file, against a hand-written expected report and against
// reports composed here from the civil calendar and the rhythms' sine rule.
// (scenarios/report_run_test.cpp checks what whole runs print.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "state/runstate.h"
#include "output/report.h"
#include "printer/printer.h"
#include "rhythm/rhythm.h"
#include "support/device.h"
#include "support/rhythm_rule.h"
#include "support/temp_folder.h"

namespace {

namespace chr = std::chrono;
namespace fs = std::filesystem;

// The report's lines without their CR LF; a stray CR or LF stays in a line.
std::vector<std::string> SplitLines(const std::string& text) {
  // Each search resumes two characters past the CR LF it found, so "a\r\n\r\n" gives "a" and "".
  // When the loop ends, start must equal the text's size, or the last line was not ended.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "text after the last CR LF";
  return lines;
}

// ------------------------------------------------ the report composed here

const char* const Weekdays[7] = {"Monday  ", "Tuesday ", "Wednsday", "Thursday",
                                 "Friday  ", "Saturday", "Sunday  "};
// Index 0 is a blank filler so that months 1 to 12 index directly. The spellings here and in
// Weekdays must stay as printed, since whole lines are compared.
const char* const Months[13] = {"",     "January", "Febuary",   "March",   "April",    "May",     "June",
                                "July", "August",  "September", "October", "November", "December"};

// The widths put the weekday in columns 0-10, the month in 11-20, the day in 21-27, the age in
// 28-39 and the letters at 48, 59 and 70; the tests below cut rows at these offsets.
std::string DayRow(const char* weekday, const char* month, int day, long age, const char letters[3]) {
  char row[128];
  std::snprintf(row, sizeof row, "%11s%10s%7d%12ld%9c%11c%11c", weekday, month, day, age, letters[0],
                letters[1], letters[2]);
  return row;
}

// Builds the whole report without reading RunState or calling the rhythm code's day walk: every
// age is counted afresh from the two dates, so an error carried from day to day in the printed
// report shows up as a difference.
std::vector<std::string> ComposeReport(const std::string& name, Date birth, int month, int year) {
  std::vector<std::string> lines(4, "");
  lines.push_back("                             BIORHYTHM MONTHLY REPORT");
  lines.insert(lines.end(), 2, "");
  lines.push_back("   Calculated For " + name + "  (" + std::to_string(birth.Month) + "/" +
                  std::to_string(birth.Day) + "/" + std::to_string(birth.Year) + ")");
  lines.insert(lines.end(), 2, "");
  lines.push_back("    ***** " + std::to_string(year) + " *****               Days            ***** Rhythms *****");
  lines.push_back("   Weekday      Month     Day     Of Age     Physical  Emotional  Intellect");
  lines.push_back(std::string(76, '_'));
  lines.push_back("");
  const chr::sys_days born = Civil(birth.Month, birth.Day, birth.Year);
  const chr::sys_days first = Civil(month, 1, year);
  const int days = static_cast<int>(static_cast<unsigned>(
      chr::year_month_day_last{chr::year{year}, chr::month_day_last{chr::month{static_cast<unsigned>(month)}}}
          .day()));
  for (int day = 1; day <= days; ++day) {
    const chr::sys_days date = first + chr::days{day - 1};
    const long age = (date - born).count();
    // ISO numbers Monday 1 to Sunday 7; less one it indexes Weekdays, and Saturday becomes 5.
    const unsigned weekday = chr::weekday{date}.iso_encoding() - 1;
    const char letters[3] = {ClassOfAge(0, age), ClassOfAge(1, age), ClassOfAge(2, age)};
    lines.push_back(DayRow(Weekdays[weekday], Months[month], day, age, letters));
    // The weekly break follows each Saturday, even one that ends the month; it then stands next to
    // the empty line that opens the closing text.
    if (weekday == 5) lines.push_back("");
  }
  lines.push_back("");
  lines.push_back("     Remember, It's not the highs and lows that are most important.");
  lines.push_back("     The days when one or more rhythms are \"crossing the median\" line");
  lines.push_back("     that warrant using caution.");
  lines.push_back("");
  lines.push_back("     On this chart, the median line is represented by the * mark.");
  lines.push_back("");
  lines.push_back("     ************** THIS PROGRAM IS INTENDED TO BE USED FOR FUN **********");
  // Day rows and trailing empty lines always add up to 40: 31 days leave 9, 28 days leave 12. Only
  // the weekly breaks change the report's length.
  lines.insert(lines.end(), 9 + 31 - days, "");
  return lines;
}

// ------------------------------------------------ the report as printed

class Report : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempFolder("report_test");
    InitPrinter();
    SetPrinterPath((dir_ / "LPT1").string());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Fills RunState as the chart loop does and prints the report.
  std::string Print(const std::string& name, Date birth, int month, int year) {
    // PrintMonthlyReport takes no arguments; the name and the chart fields must be in RunState
    // before it is called.
    RunState.PersonName = name;
    ComputeChartFor(birth, month, year);
    // The printer appends to its file, so an earlier report must go first or a second Print in one
    // test would return both. Removing a file that is not there is no error.
    fs::remove(dir_ / "LPT1");
    PrintMonthlyReport();
    EXPECT_FALSE(PrinterFailed());
    return ReadWholeFile(dir_ / "LPT1");
  }

  fs::path dir_;
};

constexpr std::size_t FirstRow = 14;  // index of the 1st's row
// The sum of DayRow's widths: 11 + 10 + 7 + 12 + 9 + 11 + 11.
constexpr std::size_t RowLength = 71;

// SplitLines has removed only whole CR LF pairs, so a lone CR or LF fails here, as does any byte
// outside printable ASCII.
void ExpectPlainLines(const std::string& text) {
  for (const std::string& line : SplitLines(text))
    for (char c : line)
      ASSERT_TRUE(c >= ' ' && c <= '~') << "control character " << int(c) << " in \"" << line << "\"";
}

TEST_F(Report, SampleJuly1994MatchesTheExpectedFile) {
  const std::string expectedPath = TestDataPath("report_sample_july1994.txt");
  const std::string expected = ReadWholeFile(expectedPath);
  ASSERT_FALSE(expected.empty()) << expectedPath;
  // The hand-written file agrees with the civil calendar and the sine rule.
  EXPECT_EQ(SplitLines(expected), ComposeReport("Sample", {11, 20, 1955}, 7, 1994));

  // This compares raw bytes, line ends included, which the comparisons of split lines cannot do.
  const std::string printed = Print("Sample", {11, 20, 1955}, 7, 1994);
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(SplitLines(printed).size(), 67u);
}

struct MonthCase {
  const char* What;
  Date Birth;
  int Month, Year;
  // 62 plus one for each Saturday: 14 lines above the rows, 40 for rows and trailing lines, 8 of
  // closing text. April 1994 has five Saturdays, hence 67.
  std::size_t Lines;
};

const MonthCase MonthCases[] = {
    {"28-day February", {11, 20, 1955}, 2, 1995, 66},
    {"February of a century year", {1, 1, 1901}, 2, 2100, 66},
    {"29-day February", {11, 20, 1955}, 2, 2000, 66},
    {"starts on a Sunday", {11, 20, 1955}, 5, 1994, 66},
    {"ends on a Saturday", {11, 20, 1955}, 4, 1994, 67},
    {"born in the middle of the month", {6, 15, 1990}, 6, 1990, 67},
    {"born on the last day", {2, 29, 1904}, 2, 1904, 66},
    {"before the birth date", {6, 15, 1990}, 1, 1990, 66},
    {"the last chart month", {1, 1, 1901}, 12, 2600, 66},
};

TEST_F(Report, EveryLineAsComposedFromTheCalendar) {
  for (const MonthCase& c : MonthCases) {
    SCOPED_TRACE(c.What);
    const std::string printed = Print("Sample", c.Birth, c.Month, c.Year);
    const std::vector<std::string> lines = SplitLines(printed);
    EXPECT_EQ(lines, ComposeReport("Sample", c.Birth, c.Month, c.Year));
    EXPECT_EQ(lines.size(), c.Lines);
    ExpectPlainLines(printed);
    int rows = 0;
    for (const std::string& line : lines) {
      // Rows are known by the month's name because weekly breaks shift their positions. The
      // "Calculated" line is left out since it carries a person's name, which could contain a
      // month's.
      if (line.find(Months[c.Month]) == std::string::npos || line.find("Calculated") != std::string::npos) continue;
      EXPECT_EQ(line.size(), RowLength) << line;
      ++rows;
    }
    EXPECT_EQ(rows, RunState.DaysInMonth);
  }
}

TEST_F(Report, ShortFebruaryEndsWithTwelveEmptyLines) {
  const std::vector<std::string> lines = SplitLines(Print("Sample", {11, 20, 1955}, 2, 1995));
  ASSERT_EQ(lines.size(), 66u);
  // Counted from the end: 12 empty lines and the line before them, so index 53 of 66.
  const std::size_t fun = lines.size() - 13;
  EXPECT_NE(lines[fun].find("INTENDED TO BE USED FOR FUN"), std::string::npos);
  for (std::size_t i = fun + 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], "") << i;
}

TEST_F(Report, MonthStartingOnASunday) {
  ASSERT_EQ(chr::weekday{Civil(5, 1, 1994)}, chr::Sunday);
  const std::vector<std::string> lines = SplitLines(Print("Sample", {11, 20, 1955}, 5, 1994));
  // FirstRow + 8 is the highest index read below: seven rows, the break, then the row of the 8th.
  ASSERT_GT(lines.size(), FirstRow + 8);
  EXPECT_EQ(lines[FirstRow - 1], "");
  EXPECT_EQ(lines[FirstRow].substr(0, 11), "   Sunday  ");
  EXPECT_EQ(lines[FirstRow + 1].substr(0, 11), "   Monday  ");  // no break after a Sunday 1st
  EXPECT_EQ(lines[FirstRow + 6].substr(0, 11), "   Saturday");
  EXPECT_EQ(lines[FirstRow + 6].substr(21, 7), "      7");
  EXPECT_EQ(lines[FirstRow + 7], "");
  EXPECT_EQ(lines[FirstRow + 8].substr(21, 7), "      8");
}

TEST_F(Report, MonthEndingOnASaturday) {
  ASSERT_EQ(chr::weekday{Civil(4, 30, 1994)}, chr::Saturday);
  const std::vector<std::string> lines = SplitLines(Print("Sample", {11, 20, 1955}, 4, 1994));
  // Searched for from the top, so the checks below count back from the closing text and do not
  // depend on the month's length.
  std::size_t remember = 0;
  while (remember < lines.size() && lines[remember].find("Remember") == std::string::npos) ++remember;
  ASSERT_LT(remember, lines.size());
  EXPECT_EQ(lines[remember - 1], "");
  EXPECT_EQ(lines[remember - 2], "");
  EXPECT_EQ(lines[remember - 3].substr(0, 28), "   Saturday     April     30");
}

TEST_F(Report, MonthOfTheBirth) {
  const std::vector<std::string> lines = SplitLines(Print("Sample", {6, 15, 1990}, 6, 1990));
  // June 1990 begins on a Friday: weekly breaks after the rows of the 2nd, 9th, ...
  std::vector<std::string> rows;
  // Dropping the weekly breaks makes rows[day - 1] the row of that day.
  for (std::size_t i = FirstRow; i < lines.size() && lines[i].find("Remember") == std::string::npos; ++i)
    if (!lines[i].empty()) rows.push_back(lines[i]);
  ASSERT_EQ(rows.size(), 30u);
  for (int day = 1; day <= 30; ++day) {
    const std::string& row = rows[static_cast<std::size_t>(day - 1)];
    ASSERT_EQ(row.size(), RowLength) << row;
    // Born on the 15th, so the 1st has age -14 and the 15th age 0; stol skips the field's leading
    // blanks.
    EXPECT_EQ(std::stol(row.substr(28, 12)), day - 15) << row;
    const std::string letters = row.substr(40);
    if (day < 15) {
      EXPECT_EQ(letters, std::string(31, ' ')) << row;
    } else {
      // Offsets 8, 19 and 30 are columns 48, 59 and 70 of the row, counted from column 40.
      EXPECT_NE(letters[8], ' ') << row;
      EXPECT_NE(letters[19], ' ') << row;
      EXPECT_NE(letters[30], ' ') << row;
    }
  }
  EXPECT_EQ(rows[13].substr(28), "          -1" + std::string(31, ' '));
  EXPECT_EQ(rows[14].substr(28), "           0        *          *          *");
  // The day fields are left on the day after the month's last.
  EXPECT_EQ(RunState.DayCount, 16);
  // The 30th is a Saturday with age 15, so one more step gives Sunday and 16.
  EXPECT_EQ(RunState.WeekdayName, "Sunday  ");
}

TEST_F(Report, LongNameIsPrintedWhole) {
  // Far wider than the rest of the page, to show that the name is neither cut nor wrapped.
  const std::string name(255, 'N');
  const std::vector<std::string> lines = SplitLines(Print(name, {11, 20, 1955}, 7, 1994));
  ASSERT_GT(lines.size(), 7u);
  EXPECT_EQ(lines[7], "   Calculated For " + name + "  (11/20/1955)");
}

TEST_F(Report, FailedPrinterStopsTheReportAndTheNextJobStartsAfresh) {
  // This device can be opened but refuses every write for lack of space. The report is printed
  // directly here because Print expects success.
  SetPrinterPath("/dev/full");
  RunState.PersonName = "Sample";
  PrintMonthlyReport();
  EXPECT_TRUE(PrinterFailed());
  SetPrinterPath((dir_ / "LPT1").string());
  // 67 lines mean a complete report from its first line; Print also checks that the earlier
  // failure is no longer reported.
  EXPECT_EQ(SplitLines(Print("Sample", {11, 20, 1955}, 7, 1994)).size(), 67u);
}

}  // namespace
