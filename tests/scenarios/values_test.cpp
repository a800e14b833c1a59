// values_test.cpp -- the values for scripts (--born/--month, --batch) against
// what an interactive run of the same people prints, draws and says; the
// refusals against the dialogs' own messages in an interactive run; the
// list's bad rows, outputs that cannot be written, names like paths and a
// signal mid-run; the command line's "=" and "-".
// (values_readers.sh reads every format with Python's csv module and jq.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/device.h"
#include "support/frames.h"
#include "support/run_headless.h"

namespace {

namespace fs = std::filesystem;

HeadlessRun RunValues(const std::vector<std::string>& args, const std::string& input = "") {
  std::vector<std::string> argv{HeadlessBinary()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunCommand(argv, input);
}

std::vector<std::string> Lines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = text.find(end, at);
    if (next == std::string::npos) next = text.size();
    lines.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  return lines;
}

// A CSV line of cells without quotes (the random people's names have none).
std::vector<std::string> Cells(const std::string& line, char separator = ',') {
  std::vector<std::string> cells;
  std::stringstream in(line);
  for (std::string cell; std::getline(in, cell, separator);) cells.push_back(cell);
  if (!line.empty() && line.back() == separator) cells.push_back("");
  return cells;
}

struct RandomPerson {
  std::string Name;
  std::chrono::year_month_day Born;
  std::chrono::year_month Month;
};

// Birth dates over the whole range; a third of the months near the birth
// date, so that months before it and the birth month itself come up.
std::vector<RandomPerson> RandomPeople(int count, unsigned seed) {
  using namespace std::chrono;
  std::mt19937 random(seed);
  const sys_days first = year{1901} / January / 1;
  const sys_days last = year{2600} / December / 31;
  std::uniform_int_distribution<long> day(0, (last - first).count());
  std::vector<RandomPerson> people;
  for (int i = 0; i < count; ++i) {
    const year_month_day born{first + days{day(random)}};
    year_month month{born.year(), born.month()};
    if (i % 3 == 0) {
      month += months{std::uniform_int_distribution<int>(-2, 2)(random)};
    } else {
      const year_month_day any{first + days{day(random)}};
      month = {any.year(), any.month()};
    }
    if (month.year() < year{1901}) month = year{1901} / January;
    if (month.year() > year{2600}) month = year{2600} / December;
    people.push_back({"P" + std::to_string(i), born, month});
  }
  return people;
}

std::string Iso(const std::chrono::year_month_day& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
  return text;
}
std::string Iso(const std::chrono::year_month& m) { return Iso(m / 1).substr(0, 7); }

// The dialogs' answers: "11 20 1955", "7 1994".
std::string Typed(const std::chrono::year_month_day& d) {
  return std::to_string(unsigned(d.month())) + " " + std::to_string(unsigned(d.day())) + " " +
         std::to_string(int(d.year()));
}
std::string Typed(const std::chrono::year_month& m) {
  return std::to_string(unsigned(m.month())) + " " + std::to_string(int(m.year()));
}

// One day of the printed report: weekday, age and the three letters (blank
// before birth).
struct ReportDay {
  std::string Weekday;
  std::string Age;
  std::string Letters[3];
};

std::vector<ReportDay> ReportDays(const std::string& printed) {
  static const std::regex row(R"(^ +(\S+) +\S+ +\d+ +(-?\d+)(?: +(\S))?(?: +(\S))?(?: +(\S))? *$)");
  std::vector<ReportDay> days;
  for (const std::string& line : Lines(printed, "\r\n")) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    days.push_back({m[1], m[2], {m[3], m[4], m[5]}});
  }
  return days;
}

// The chart tables of the transcript: each day's row of words, in order.
std::vector<std::vector<std::string>> TableRows(const std::vector<std::string>& transcript) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : transcript) {
    if (line.rfind("row ", 0) != 0 || line.rfind("row Day\t", 0) == 0) continue;
    rows.push_back(Cells(line.substr(4), '\t'));
  }
  return rows;
}

// Curves are drawn physical, emotional, intellectual, in colours 2, 4, 1; a
// later curve may cross an earlier one's point.
constexpr int RhythmColours[3] = {2, 4, 1};
bool DrawnAt(const Frame& chart, int rhythm, int x, int y) {
  for (int later = rhythm; later < 3; ++later)
    if (chart.At(x, y) == RhythmColours[later]) return true;
  return false;
}

// For many random people and months, the rows' letters, words and levels are
// those the interactive program prints in the report, says in the chart's
// table and draws on the chart; each saved chart is its chart frame.
TEST(Values, RandomPeopleMatchAnInteractiveRun) {
  const unsigned seed = 34;
  const std::vector<RandomPerson> people = RandomPeople(30, seed);
  std::string keys = "\n", list = "name,born,month\r\n";
  for (std::size_t i = 0; i < people.size(); ++i) {
    const RandomPerson& p = people[i];
    keys += p.Name + "\n" + Typed(p.Born) + "\n" + Typed(p.Month) + "\ny\n" + (i + 1 < people.size() ? "y\n" : "n\n");
    list += p.Name + "," + Iso(p.Born) + "," + Iso(p.Month) + "\r\n";
  }
  HeadlessOptions options;
  options.Transcript = true;
  HeadlessRun interactive = RunHeadless(keys, options);
  ASSERT_EQ(interactive.ExitCode, 0) << interactive.Err;
  HeadlessRun values = RunValues({"--batch", "-", "--charts", "charts"}, list);
  ASSERT_EQ(values.ExitCode, 0) << values.Err;

  const std::vector<ReportDay> printed = ReportDays(interactive.Printed);
  const std::vector<std::vector<std::string>> said = TableRows(interactive.Transcript);
  std::vector<std::string> rows = Lines(values.Out, "\r\n");
  ASSERT_FALSE(rows.empty());
  rows.erase(rows.begin());  // the header
  if (!rows.empty() && rows.back().empty()) rows.pop_back();
  ASSERT_EQ(rows.size(), printed.size()) << "seed " << seed;
  ASSERT_EQ(rows.size(), said.size()) << "seed " << seed;
  const std::vector<std::size_t> reads = interactive.Reads();
  std::size_t row = 0;
  for (std::size_t i = 0; i < people.size(); ++i) {
    SCOPED_TRACE(people[i].Name + " born " + Iso(people[i].Born) + ", month " + Iso(people[i].Month));
    // Reads: the title's Enter, then five a pass; the print question's is the fourth.
    const Frame chart = interactive.FrameAt(reads[1 + 5 * i + 3]);
    const std::string saved = values.Dir + "/charts/" + (std::ostringstream() << std::setw(4) << std::setfill('0')
                                                                               << i + 1).str() + "-" + people[i].Name + ".png";
    EXPECT_EQ(ReadWholeFile(saved), ReadWholeFile(interactive.FramePath(interactive.Trace[reads[1 + 5 * i + 3]].Frame)));
    for (int day = 1; row < rows.size(); ++day, ++row) {
      const std::vector<std::string> cells = Cells(rows[row]);
      ASSERT_EQ(cells.size(), 17u) << rows[row];
      if (cells[0] != people[i].Name) break;
      EXPECT_EQ(cells[2], Iso(people[i].Month / std::chrono::day(unsigned(day))));
      EXPECT_EQ(cells[3], printed[row].Weekday);
      EXPECT_EQ(cells[4], printed[row].Age);
      for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(cells[6 + 4 * r], printed[row].Letters[r]) << rows[row];
        EXPECT_EQ(cells[7 + 4 * r], said[row][1 + r]) << rows[row];
        if (cells[8 + 4 * r].empty()) continue;  // before birth: no level, no curve
        EXPECT_TRUE(DrawnAt(chart, r, 5 + 20 * day, std::stoi(cells[8 + 4 * r]))) << rows[row];
      }
    }
  }
  EXPECT_EQ(row, rows.size());
}

// --format report writes the very bytes the interactive program prints.
TEST(Values, ReportIsThePrintedReport) {
  HeadlessRun interactive = RunHeadless(KeysUpToChart("Sample", "11 20 1955", "7 1994") + "y\nn\n");
  HeadlessRun values = RunValues({"--born", "1955-11-20", "--month=1994-07", "--name", "Sample", "--format", "report"});
  EXPECT_EQ(values.ExitCode, 0) << values.Err;
  EXPECT_EQ(values.Out, interactive.Printed);
  EXPECT_EQ(values.Out, SampleReport());
}

// --printer prints one job a person, the program's report each; the rows
// still go to the output.
TEST(Values, PrinterGetsEveryReportOfTheList) {
  HeadlessRun values = RunValues({"--batch", "-", "--printer", "printed.txt", "--output", "rows.csv"},
                                 "name,born,month\nSample,1955-11-20,1994-07\nSample,1955-11-20,1994-07\n");
  EXPECT_EQ(values.ExitCode, 0) << values.Err;
  EXPECT_EQ(ReadWholeFile(values.Dir + "/printed.txt"), SampleReport() + SampleReport());
  EXPECT_EQ(Lines(ReadWholeFile(values.Dir + "/rows.csv"), "\r\n").size(), 1u + 2 * 31);
}

// A date a dialog refuses is refused with the message that dialog draws, on
// one line, exit code 2, and nothing on standard output.
struct Refusal {
  const char* Label;
  const char* Born;      // as the option gives it
  const char* Month;
  const char* Typed;     // the same entry typed in the dialog
  bool BirthDialog;      // the birth date's dialog (else the chart month's)
};

class ValuesRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ValuesRefusal, SaysTheDialogsMessage) {
  const Refusal& c = GetParam();
  std::string keys = c.BirthDialog ? "\nX\n" + std::string(c.Typed) + "\n"
                                   : KeysUpToChart("X", "11 20 1955", c.Typed).substr(0, std::string::npos);
  HeadlessOptions options;
  options.Transcript = true;
  HeadlessRun interactive = RunHeadless(keys, options);
  // The lines the refused attempt drew after its echo or prompt, in order.
  std::string drawn;
  bool after = false;
  for (const std::string& line : interactive.Transcript) {
    const std::string text = line.rfind("drawn 0 ", 0) == 0 ? line.substr(8) : "";
    if (c.BirthDialog && text.rfind("This is X's birth date", 0) == 0) after = true;
    else if (!c.BirthDialog && text.rfind("like this:", 0) == 0) after = true;
    else if (after && !text.empty()) {
      if (text.rfind("Please enter", 0) == 0) break;
      text.find_last_not_of(' ');
      drawn += (drawn.empty() ? "" : " ") + text.substr(0, text.find_last_not_of(' ') + 1);
    }
  }
  ASSERT_FALSE(drawn.empty());
  HeadlessRun values = RunValues({"--born", c.Born, "--month", c.Month});
  EXPECT_EQ(values.ExitCode, 2);
  EXPECT_EQ(values.Out, "");
  const std::string label = c.BirthDialog ? std::string("--born ") + c.Born : std::string("--month ") + c.Month;
  EXPECT_EQ(values.Err, "biorhythm-headless: " + label + ": " + drawn + "\n");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ValuesRefusal,
                         ::testing::Values(Refusal{"Month13", "1955-13-20", "1994-07", "13 20 1955", true},
                                           Refusal{"Day0", "1955-11-00", "1994-07", "11 0 1955", true},
                                           Refusal{"February30", "1955-02-30", "1994-07", "2 30 1955", true},
                                           Refusal{"Year1900", "1900-05-05", "1994-07", "5 5 1900", true},
                                           Refusal{"Year2601", "2601-05-05", "1994-07", "5 5 2601", true},
                                           Refusal{"ChartMonth0", "1955-11-20", "1994-00", "0 1994", false},
                                           Refusal{"ChartYear2700", "1955-11-20", "2700-07", "7 2700", false}),
                         [](const auto& test) { return std::string(test.param.Label); });

// A month before the birth date: the program's ages and no classes.
TEST(Values, MonthBeforeBirthHasAgesButNoClasses) {
  HeadlessRun values = RunValues({"--born", "1994-07-03", "--month", "1994-07"});
  ASSERT_EQ(values.ExitCode, 0) << values.Err;
  const std::vector<std::string> rows = Lines(values.Out, "\r\n");
  EXPECT_EQ(rows[1], ",1994-07-03,1994-07-01,Friday,-2,,,none (before birth),,,,none (before birth),,,,"
                     "none (before birth),");
  EXPECT_EQ(rows[3], ",1994-07-03,1994-07-03,Sunday,0,0,*,at the median,120,0,*,at the median,119,0,*,"
                     "at the median,121");
}

// The ISO forms are required, and say which form they need; the options
// go together as documented.
struct BadRequest {
  const char* Label;
  std::vector<std::string> Args;
  const char* Said;
};

class ValuesBadRequest : public ::testing::TestWithParam<BadRequest> {};

TEST_P(ValuesBadRequest, ExitsTwoWithTheReason) {
  HeadlessRun values = RunValues(GetParam().Args);
  EXPECT_EQ(values.ExitCode, 2);
  EXPECT_EQ(values.Out, "");
  EXPECT_NE(values.Err.find(GetParam().Said), std::string::npos) << values.Err;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ValuesBadRequest,
    ::testing::Values(
        BadRequest{"SlashDate", {"--born", "11/20/1955", "--month", "1994-07"}, "--born 11/20/1955: not a date of the form YYYY-MM-DD"},
        BadRequest{"ShortMonth", {"--born", "1955-11-20", "--month", "1994-7"}, "--month 1994-7: not a month of the form YYYY-MM"},
        BadRequest{"NoMonth", {"--born", "1955-11-20"}, "need both --born and --month"},
        BadRequest{"BatchAndBorn", {"--batch", "-", "--born", "1955-11-20"}, "no --born, --month or --name"},
        BadRequest{"UnknownFormat", {"--born", "1955-11-20", "--month", "1994-07", "--format", "xml"}, "--format xml: not one of"},
        BadRequest{"NotInCodePage", {"--born", "1955-11-20", "--month", "1994-07", "--name", "\xe2\x82\xac"}, "--name: the PC character set has no \xe2\x82\xac"},
        BadRequest{"WithFrames", {"--born", "1955-11-20", "--month", "1994-07", "--frames", "f"}, "--frames is not used with the values"}),
    [](const auto& test) { return std::string(test.param.Label); });

// The list's bad rows: one line each, naming its line; every good row is
// still written; exit code 1.
TEST(ValuesBatch, BadRowsAreNamedAndTheRestWritten) {
  const std::string list =
      "name,born,month\n"
      "Ann,1955-11-20,1994-07\n"         // line 2: good
      "Bob,1955-02-30,1994-07\n"         // 3: a day February lacks
      "Cy,1955-11-20\n"                  // 4: two fields
      "\"Di\"x,1955-11-20,1994-07\n"     // 5: text after a closing quote
      "E\"d,1955-11-20,1994-07\n"        // 6: a quote inside a plain field
      "\"Fay\nSmith\",1960-01-01,1994-02\n"  // 7-8: good, a line break in the name
      "Gus,1960-01-01,1994-13\n"         // 9: month 13
      "Hal,1960-01-01,1994-02\n"         // 10: good
      "\"Ivy,1960-01-01,1994-02\n";      // 11: never closed
  HeadlessRun values = RunValues({"--batch", "-"}, list);
  EXPECT_EQ(values.ExitCode, 1);
  EXPECT_EQ(values.Err,
            "biorhythm-headless: line 3: born 1955-02-30: Incorrect day given, please try again:\n"
            "biorhythm-headless: line 4: 2 fields, not 3 (name, born, month)\n"
            "biorhythm-headless: line 5: a quoted field goes on after its closing quote\n"
            "biorhythm-headless: line 6: a quote inside a field that does not begin with one\n"
            "biorhythm-headless: line 9: month 1994-13: Month entered is unacceptable, please try again:\n"
            "biorhythm-headless: line 11: a quoted field is not closed\n");
  const std::string out = values.Out;
  EXPECT_EQ(Lines(out, "\r\n").size(), 1u + 31 + 28 + 28);
  EXPECT_NE(out.find("\r\nAnn,1955-11-20,1994-07-31,"), std::string::npos);
  EXPECT_NE(out.find("\r\n\"Fay\nSmith\",1960-01-01,1994-02-28,"), std::string::npos);
  EXPECT_NE(out.find("\r\nHal,1960-01-01,1994-02-28,"), std::string::npos);
}

TEST(ValuesBatch, ListWithoutItsHeaderIsRefused) {
  HeadlessRun values = RunValues({"--batch", "-", "--output", "rows.csv"}, "Ann,1955-11-20,1994-07\n");
  EXPECT_EQ(values.ExitCode, 2);
  EXPECT_NE(values.Err.find("line 1: the list must begin with the header row name,born,month"), std::string::npos);
  EXPECT_FALSE(fs::exists(values.Dir + "/rows.csv"));
}

// An output that cannot be written: exit code 2 with the reason, and no file
// left half-written (nor a temporary one).
struct Unwritable {
  const char* Label;
  std::vector<std::string> Args;
  const char* Said;
};

class ValuesUnwritable : public ::testing::TestWithParam<Unwritable> {};

TEST_P(ValuesUnwritable, ExitsTwoLeavingNothing) {
  const Unwritable& c = GetParam();
  std::vector<std::string> argv{"/bin/sh", "-c",
                                "echo x > afile && mkdir charts.d && \"$0\" \"$@\"", HeadlessBinary(), "--batch", "-"};
  argv.insert(argv.end(), c.Args.begin(), c.Args.end());
  HeadlessRun values = RunCommand(argv, "name,born,month\nAnn,1955-11-20,1994-07\nBob,1960-01-01,1994-02\n");
  EXPECT_EQ(values.ExitCode, 2);
  EXPECT_NE(values.Err.find(c.Said), std::string::npos) << values.Err;
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(values.Dir)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"afile", "charts.d", "keys.in", "stderr.txt", "stdout.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ValuesUnwritable,
    ::testing::Values(
        Unwritable{"FolderIsAFile", {"--output", "afile/rows.csv"}, "cannot write afile/rows.csv: Not a directory"},
        Unwritable{"FullDevice", {"--output", "/dev/full"}, "cannot write /dev/full: No space left on device"},
        Unwritable{"ChartsInAFile", {"--output", "rows.csv", "--charts", "afile"}, "cannot write the charts in afile"},
        Unwritable{"ChartFolderGone", {"--output", "rows.csv", "--charts", "afile/x"}, "cannot make the charts' folder afile/x"}),
    [](const auto& test) { return std::string(test.param.Label); });

// Names that look like paths or options make plain file names in the
// charts' folder: nothing is written outside it.
TEST(ValuesBatch, NamesLikePathsStayInTheChartsFolder) {
  const std::string list =
      "name,born,month\n"
      "../../escape,1955-11-20,1994-07\n"
      "/etc/passwd,1955-11-20,1994-07\n"
      "..,1955-11-20,1994-07\n"
      "\"a/b\\c d.png\",1955-11-20,1994-07\n"
      "Zo\xc3\xa9 M\xc3\xbcller,1955-11-20,1994-07\n";
  HeadlessRun values = RunValues({"--batch", "-", "--charts", "out/charts", "--output", "/dev/null"}, list);
  ASSERT_EQ(values.ExitCode, 0) << values.Err;
  std::vector<std::string> made;
  for (const auto& entry : fs::recursive_directory_iterator(values.Dir))
    made.push_back(fs::relative(entry.path(), values.Dir));
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"keys.in", "out", "out/charts", "out/charts/0001-escape.png",
                                            "out/charts/0002-etc-passwd.png", "out/charts/0003.png",
                                            "out/charts/0004-a-b-c-d-png.png", "out/charts/0005-Zo-M-ller.png",
                                            "stderr.txt", "stdout.txt"}));
}

// Every option of the command line in the GNU manner: a value after "=",
// and "-" for standard output, old options as new.
TEST(CommandLine, DashIsStandardOutputAndValuesFollowAnEqualsSign) {
  const std::string keys = KeysUpToChart("Sample", "11 20 1955", "7 1994") + "y\nn\n";
  HeadlessRun printed = RunCommand({HeadlessBinary(), "--printer", "-"}, keys);
  EXPECT_EQ(printed.ExitCode, 0) << printed.Err;
  EXPECT_EQ(printed.Out, SampleReport());
  HeadlessRun traced = RunCommand({HeadlessBinary(), "--trace=-", "--printer=report.txt"}, keys);
  EXPECT_EQ(traced.ExitCode, 0) << traced.Err;
  EXPECT_NE(traced.Out.find(" exit 0\n"), std::string::npos) << traced.Out;
  EXPECT_EQ(ReadWholeFile(traced.Dir + "/report.txt"), SampleReport());
  EXPECT_FALSE(fs::exists(printed.Dir + "/-") || fs::exists(traced.Dir + "/-"));
  HeadlessRun values = RunValues({"--born=1955-11-20", "--month=1994-07", "--name=Sample", "--format=report", "--output=-"});
  EXPECT_EQ(values.ExitCode, 0) << values.Err;
  EXPECT_EQ(values.Out, SampleReport());
}

// A run ended by a signal while the output and a chart are both being made
// leaves neither: the two temporary files are removed, nothing else is there.
TEST(ValuesBatch, SignalLeavesNoHalfWrittenFile) {
  const std::string dir = MakeRunFolder();
  std::string list = "name,born,month\n";
  for (int i = 0; i < 20000; ++i) list += "Person " + std::to_string(i) + ",1955-11-20,1994-07\n";
  std::ofstream(dir + "/list.csv") << list;
  int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  pid_t pid = StartInFolder(dir, {HeadlessBinary(), "--batch", "list.csv", "--output", "rows.csv", "--charts", "charts"}, in);
  close(in);
  // Until the first charts are there: the output's temporary file is open by then.
  for (int i = 0; i < 500 && !fs::exists(dir + "/charts/0002-Person-1.png"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  std::vector<std::string> partial;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.path().string().find(".part") != std::string::npos || entry.path().filename() == "rows.csv")
      partial.push_back(entry.path());
  EXPECT_EQ(partial, std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(dir + "/charts/0002-Person-1.png"));
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
