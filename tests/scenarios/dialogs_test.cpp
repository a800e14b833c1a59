// dialogs_test.cpp -- the name, birth-date and chart-month entries of whole
// headless runs: what each attempt shows, its waits, and how many it takes.
// Expected screens are drawn with the program's own graphics device on a
// scratch page in this process, so text is compared pixel for pixel; the
// sketches themselves are held to reviewed frames under tests/data.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "graphics/graph.h"
#include "support/device.h"
#include "support/run_headless.h"
#include "support/screen.h"

namespace {

constexpr int Yellow = 14, EchoGrey = 7;
constexpr int ScratchPage = 3;

struct Text {
  int X, Y;
  std::string Text;
  int Colour = Yellow;
};

// A page showing these texts and nothing else.
Frame Screen(const std::vector<Text>& texts) {
  OpenGraphicsDevice();
  SetActivePage(ScratchPage);
  ClearDevice();
  for (const Text& t : texts) {
    SetColor(t.Colour);
    OutTextXY(t.X, t.Y, t.Text);
  }
  return CapturePage(ScratchPage);
}

// The frame without the console's grey echo of the typing, which stands on
// the rows below the prompts (from y 56); the dialogs draw nothing grey.
Frame WithoutEcho(Frame frame) {
  for (int y = 56; y < frame.Height; ++y)
    for (int x = 0; x < frame.Width; ++x)
      if (frame.At(x, y) == EchoGrey) frame.Pixels[static_cast<std::size_t>(y * frame.Width + x)] = 0;
  return frame;
}

// ---- The screens of the dialogs ----

const Frame& NamePage() {
  static const Frame page =
      Screen({{0, 10, "Welcome to my Biorhythm program"}, {0, 24, "Please enter your name:"}});
  return page;
}

const Frame& BirthPrompt() {
  static const Frame page = Screen({{0, 20, "Please enter your date of birth with full year, like "},
                                    {0, 40, "this : 11 20 1955 "}});
  return page;
}

const std::vector<Text> MonthPromptTexts = {{0, 20, "Please enter month and year of biorhythm requested  "},
                                            {0, 40, "like this:  7 1994"}};

const Frame& MonthPrompt() {
  static const Frame page = Screen(MonthPromptTexts);
  return page;
}

// The birth-date message groups, as flags.
constexpr int NoMessage = 0, MonthMessage = 1, DayMessage = 2, YearMessage = 4;

Frame BirthAttemptScreen(const std::string& name, const std::string& date, int messages) {
  std::vector<Text> texts = {{0, 30, "This is " + name + "'s birth date: (" + date + ")"}};
  if (messages & MonthMessage) texts.push_back({0, 40, "Incorrect month given, please try again:  "});
  if (messages & DayMessage) texts.push_back({0, 60, "Incorrect day given, please try again:  "});
  if (messages & YearMessage) {
    texts.push_back({0, 80, "I'm sorry, but that year is outside this programs"});
    texts.push_back({0, 100, "field of operation."});
    texts.push_back({0, 120, "Please try again:  "});
  }
  return Screen(texts);
}

// The chart-month checks that can fail, with their lines.
enum MonthCheck { MonthLow, MonthHigh, YearLow, YearHigh };

std::vector<Text> MonthCheckTexts(MonthCheck check) {
  const std::string month = "Month entered is unacceptable, please try again:  ";
  const std::string year = "Year entered is beyond acceptable scope of calculation,";
  switch (check) {
    case MonthLow: return {{0, 80, month}};
    case MonthHigh: return {{0, 100, month}};
    case YearLow: return {{0, 120, year}, {0, 140, "please try again:  "}};
    case YearHigh: return {{0, 160, year}, {0, 180, "please try again:  "}};
  }
  return {};
}

// ---- The trace ----

// The trace from the name prompt on, as "read", "delay 5000", "exit 255".
std::vector<std::string> Moments(const HeadlessRun& run, std::size_t from) {
  std::vector<std::string> moments;
  for (std::size_t i = from; i < run.Trace.size(); ++i) {
    const TraceLine& t = run.Trace[i];
    moments.push_back(t.Kind == "read" ? t.Kind : t.Kind + " " + std::to_string(t.Value));
  }
  return moments;
}

std::string Joined(const std::vector<std::string>& moments) {
  std::string text;
  for (const std::string& m : moments) text += m + ", ";
  return text;
}

int CountDelays(const HeadlessRun& run, int ms) {
  int n = 0;
  for (const TraceLine& t : run.Trace) n += t.Kind == "delay" && t.Value == ms;
  return n;
}

// ---- Birth date ----

struct BirthAttempt {
  const char* Date;  // the echo line's date part
  int Messages;
  int Reads;         // lines this attempt takes from the keyboard
};

struct BirthCase {
  const char* Label;
  const char* Name;
  const char* Lines;  // typed after the name line; the last attempt passes
  std::vector<BirthAttempt> Attempts;
};

void PrintTo(const BirthCase& c, std::ostream* os) { *os << c.Label; }

class BirthDateEntry : public ::testing::TestWithParam<BirthCase> {};

// Each attempt: its reads, then five seconds showing the echo line and the
// messages of the checks that failed; after the last, the chart-month prompt.
TEST_P(BirthDateEntry, EchoMessagesAndWaits) {
  const BirthCase& c = GetParam();
  HeadlessRun run = RunHeadless("\n" + std::string(c.Name) + "\n" + c.Lines);
  EXPECT_EQ(run.ExitCode, 255) << "input ends at the chart-month prompt";
  std::vector<std::size_t> reads = run.Reads();
  ASSERT_GE(reads.size(), 2u);
  const std::size_t nameRead = reads[1];
  EXPECT_EQ(Differences(run.FrameAt(nameRead), NamePage()), "") << "the name prompt";

  std::vector<std::string> expected = {"read"};
  for (const BirthAttempt& a : c.Attempts) {
    for (int i = 0; i < a.Reads; ++i) expected.push_back("read");
    expected.push_back("delay 5000");
  }
  expected.insert(expected.end(), {"read", "exit 255"});
  std::vector<std::string> moments = Moments(run, nameRead);
  ASSERT_EQ(Joined(moments), Joined(expected));
  EXPECT_EQ(CountDelays(run, 5000), static_cast<int>(c.Attempts.size())) << "attempts";

  std::size_t at = nameRead + 1;
  for (const BirthAttempt& a : c.Attempts) {
    SCOPED_TRACE(std::string("attempt showing (") + a.Date + ")");
    for (int i = 0; i < a.Reads; ++i, ++at)
      EXPECT_EQ(Differences(WithoutEcho(run.FrameAt(at)), BirthPrompt()), "") << "the birth-date prompt";
    EXPECT_EQ(Differences(run.FrameAt(at), BirthAttemptScreen(c.Name, a.Date, a.Messages)), "");
    ++at;
  }
  EXPECT_EQ(Differences(run.FrameAt(at), MonthPrompt()), "") << "the date passed: the chart month is asked";
}

const std::string LongName(60, 'x');

INSTANTIATE_TEST_SUITE_P(
    Dates, BirthDateEntry,
    ::testing::Values(
        BirthCase{"Valid", "Sample", "11 20 1955\n", {{"11/20/1955", NoMessage, 1}}},
        BirthCase{"FirstYear", "Sample", "1 1 1901\n", {{"1/1/1901", NoMessage, 1}}},
        BirthCase{"LastYear", "Sample", "12 31 2600\n", {{"12/31/2600", NoMessage, 1}}},
        BirthCase{"TwoDigitYearShownAsTyped", "Sample", "11 20 55\n", {{"11/20/55", NoMessage, 1}}},
        BirthCase{"Year99Is1999", "Sample", "1 1 99\n", {{"1/1/99", NoMessage, 1}}},
        BirthCase{"Year100StaysAsTyped", "Sample", "1 1 100\n11 20 1955\n",
                  {{"1/1/100", YearMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"LeadingZerosDropped", "Sample", "07 04 1976\n", {{"7/4/1976", NoMessage, 1}}},
        BirthCase{"MonthZero", "Sample", "0 5 1960\n11 20 1955\n",
                  {{"0/5/1960", MonthMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"MonthNegative", "Sample", "-3 5 1960\n11 20 1955\n",
                  {{"-3/5/1960", MonthMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"MonthThirteen", "Sample", "13 5 1960\n11 20 1955\n",
                  {{"13/5/1960", MonthMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"DayZero", "Sample", "5 0 1960\n11 20 1955\n",
                  {{"5/0/1960", DayMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"DayThirtyTwo", "Sample", "5 32 1960\n11 20 1955\n",
                  {{"5/32/1960", DayMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"Year1900", "Sample", "5 5 1900\n11 20 1955\n",
                  {{"5/5/1900", YearMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"Year2601", "Sample", "5 5 2601\n11 20 1955\n",
                  {{"5/5/2601", YearMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"YearZeroBecomes1900", "Sample", "1 1 0\n11 20 1955\n",
                  {{"1/1/0", YearMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"NegativeTwoDigitYear", "Sample", "1 1 -5\n11 20 1955\n",
                  {{"1/1/-5", YearMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"LowestYear", "Sample", "1 1 -2147483647\n11 20 1955\n",
                  {{"1/1/-2147483647", YearMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"LowestValueInHex", "Sample", "1 1 $80000000\n11 20 1955\n",
                  {{"1/1/-2147483648", YearMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"AllThreeAtOnce", "Sample", "13 0 3000\n11 20 1955\n",
                  {{"13/0/3000", MonthMessage | DayMessage | YearMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"SeveralFailures", "Sample", "0 0 0\n13 32 2601\n11 20 1955\n",
                  {{"0/0/0", MonthMessage | DayMessage | YearMessage, 1},
                   {"13/32/2601", MonthMessage | DayMessage | YearMessage, 1},
                   {"11/20/1955", NoMessage, 1}}},
        // The day against its month's length, by the civil calendar.
        BirthCase{"LeapDay1960", "Sample", "2 29 1960\n", {{"2/29/1960", NoMessage, 1}}},
        BirthCase{"LeapDay2000", "Sample", "2 29 2000\n", {{"2/29/2000", NoMessage, 1}}},
        BirthCase{"LeapDayTwoDigit", "Sample", "2 29 60\n", {{"2/29/60", NoMessage, 1}}},
        BirthCase{"LeapDay1900FailsOnTheYearOnly", "Sample", "2 29 1900\n11 20 1955\n",
                  {{"2/29/1900", YearMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"LeapDay2100", "Sample", "2 29 2100\n11 20 1955\n",
                  {{"2/29/2100", DayMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"LeapDay1955", "Sample", "2 29 1955\n11 20 1955\n",
                  {{"2/29/1955", DayMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"LeapDayTwoDigit1955", "Sample", "2 29 55\n11 20 1955\n",
                  {{"2/29/55", DayMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"February30", "Sample", "2 30 1980\n11 20 1955\n",
                  {{"2/30/1980", DayMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"April31", "Sample", "4 31 2000\n11 20 1955\n",
                  {{"4/31/2000", DayMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"December31", "Sample", "12 31 1999\n", {{"12/31/1999", NoMessage, 1}}},
        BirthCase{"BadMonthHidesTheDaysLength", "Sample", "13 31 2000\n11 20 1955\n",
                  {{"13/31/2000", MonthMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        BirthCase{"BadYearHidesTheDaysLength", "Sample", "4 31 3000\n11 20 1955\n",
                  {{"4/31/3000", YearMessage, 1}, {"11/20/1955", NoMessage, 1}}},
        // Input as the console hands it over.
        BirthCase{"BadTokenLeavesTheRestForTheNextAttempt", "Sample", "7 x 1955\n11 20 1955\n11 20 1955\n",
                  {{"7/0/0", DayMessage | YearMessage, 1},
                   {"1955/11/20", MonthMessage, 1},
                   {"11/20/1955", NoMessage, 1}}},
        BirthCase{"SplitOverTwoLines", "Sample", "11\n20 1955\n", {{"11/20/1955", NoMessage, 2}}},
        BirthCase{"OneNumberALine", "Sample", "11\n20\n1955\n", {{"11/20/1955", NoMessage, 3}}},
        BirthCase{"EmptyLinePassedOver", "Sample", "\n11 20 1955\n", {{"11/20/1955", NoMessage, 2}}},
        BirthCase{"RestOfTheLineDiscarded", "Sample", "11 20 1955 7 1994\n", {{"11/20/1955", NoMessage, 1}}},
        BirthCase{"EmptyName", "", "11 20 1955\n", {{"11/20/1955", NoMessage, 1}}},
        BirthCase{"NameKeepsItsBlanks", "  Mary Ann  Smith ", "3 10 1961\n", {{"3/10/1961", NoMessage, 1}}},
        BirthCase{"NamePastTheRightEdge", LongName.c_str(), "11 20 1955\n", {{"11/20/1955", NoMessage, 1}}}),
    [](const auto& param) { return TestName(param.param.Label); });

// ---- Chart month ----

struct MonthAttempt {
  int Reads;
  std::vector<MonthCheck> Failures;  // in the order they are found
};

struct MonthCase {
  const char* Label;
  const char* Lines;  // typed after a good birth date; the last attempt passes
  std::vector<MonthAttempt> Attempts;
  const char* ChartMonth;  // what the chart then shows
  const char* ChartYear;
};

void PrintTo(const MonthCase& c, std::ostream* os) { *os << c.Label; }

// The chart's month name and year, light red at (250, 27) and (320, 27).
bool ChartShows(const Frame& frame, const std::string& month, const std::string& year) {
  constexpr int LightRed = 12;
  Frame expected = Screen({{250, 27, month, LightRed}, {320, 27, year, LightRed}});
  for (int y = 24; y < 37; ++y)
    for (int x = 0; x < 640; ++x)
      if (frame.At(x, y) != expected.At(x, y)) return false;
  return true;
}

class ChartMonthEntry : public ::testing::TestWithParam<MonthCase> {};

// Each failed check shows its lines and waits four seconds at once, before
// the next check; a good entry goes straight on to the chart.
TEST_P(ChartMonthEntry, MessagesAndWaits) {
  const MonthCase& c = GetParam();
  HeadlessRun run = RunHeadless("\nSample\n11 20 1955\n" + std::string(c.Lines));
  EXPECT_EQ(run.ExitCode, 255) << "input ends at the print question";
  std::size_t birthWait = 0;
  while (birthWait < run.Trace.size() && run.Trace[birthWait].Value != 5000) ++birthWait;
  ASSERT_LT(birthWait, run.Trace.size());

  std::vector<std::string> expected = {"delay 5000"};
  for (const MonthAttempt& a : c.Attempts) {
    for (int i = 0; i < a.Reads; ++i) expected.push_back("read");
    for (std::size_t i = 0; i < a.Failures.size(); ++i) expected.push_back("delay 4000");
  }
  expected.insert(expected.end(), {"read", "exit 255"});
  ASSERT_EQ(Joined(Moments(run, birthWait)), Joined(expected));

  std::size_t at = birthWait + 1;
  for (std::size_t n = 0; n < c.Attempts.size(); ++n) {
    SCOPED_TRACE("attempt " + std::to_string(n + 1));
    const MonthAttempt& a = c.Attempts[n];
    for (int i = 0; i < a.Reads; ++i, ++at)
      EXPECT_EQ(Differences(WithoutEcho(run.FrameAt(at)), MonthPrompt()), "") << "the chart-month prompt";
    std::vector<Text> shown = MonthPromptTexts;
    for (MonthCheck check : a.Failures) {
      for (const Text& t : MonthCheckTexts(check)) shown.push_back(t);
      EXPECT_EQ(Differences(WithoutEcho(run.FrameAt(at++)), Screen(shown)), "") << "wait after check " << check;
    }
  }
  EXPECT_TRUE(ChartShows(run.FrameAt(at), c.ChartMonth, c.ChartYear))
      << "the chart of " << c.ChartMonth << " " << c.ChartYear;
}

INSTANTIATE_TEST_SUITE_P(
    Months, ChartMonthEntry,
    ::testing::Values(
        MonthCase{"Valid", "7 1994\n", {{1, {}}}, "July", "1994"},
        MonthCase{"TwoDigitYear", "7 94\n", {{1, {}}}, "July", "1994"},
        MonthCase{"Year99Is1999", "7 99\n", {{1, {}}}, "July", "1999"},
        MonthCase{"Year100StaysAsTyped", "7 100\n7 1994\n", {{1, {YearLow}}, {1, {}}}, "July", "1994"},
        MonthCase{"LastMonth", "12 2600\n", {{1, {}}}, "December", "2600"},
        MonthCase{"FirstMonth", "1 1901\n", {{1, {}}}, "January", "1901"},
        MonthCase{"BeforeTheBirthDateIsAccepted", "1 1950\n", {{1, {}}}, "January", "1950"},
        MonthCase{"BothZero", "0 0\n7 1994\n", {{1, {MonthLow, YearLow}}, {1, {}}}, "July", "1994"},
        MonthCase{"BothTooHigh", "13 3000\n7 1994\n", {{1, {MonthHigh, YearHigh}}, {1, {}}}, "July", "1994"},
        MonthCase{"Year1900", "1 1900\n7 1994\n", {{1, {YearLow}}, {1, {}}}, "July", "1994"},
        MonthCase{"Year2601", "1 2601\n7 1994\n", {{1, {YearHigh}}, {1, {}}}, "July", "1994"},
        MonthCase{"YearZeroBecomes1900", "1 0\n7 1994\n", {{1, {YearLow}}, {1, {}}}, "July", "1994"},
        MonthCase{"NegativeMonthAndYear", "-1 -5\n7 1994\n", {{1, {MonthLow, YearLow}}, {1, {}}}, "July", "1994"},
        MonthCase{"LowestValues", "$80000000 $80000000\n7 1994\n", {{1, {MonthLow, YearLow}}, {1, {}}}, "July",
                  "1994"},
        MonthCase{"BadTokenLeavesTheRestForTheNextAttempt", "x 1994\n7 1994\n7 1994\n",
                  {{1, {MonthLow, YearLow}}, {1, {MonthHigh}}, {1, {}}}, "July", "1994"},
        MonthCase{"SplitOverTwoLines", "7\n1994\n", {{2, {}}}, "July", "1994"},
        MonthCase{"EmptyLinePassedOver", "\n7 1994\n", {{2, {}}}, "July", "1994"},
        MonthCase{"RestOfTheLineDiscarded", "7 1994 y\n", {{1, {}}}, "July", "1994"}),
    [](const auto& param) { return TestName(param.param.Label); });

// ---- Reviewed frames ----

// Screens someone has looked at, each where the run shows it: the three
// prompts, a birth date failing every check (13 0 3000), and the chart
// month failing low (0 0) and high (13 3000) on both values, the typed
// numbers still echoed in grey. The program's frame and the sketch must
// both be the picture.
TEST(DialogsReviewed, ScreensAsLookedAt) {
  HeadlessRun good = RunHeadless("\nSample\n11 20 1955\n");
  HeadlessRun birth = RunHeadless("\nSample\n13 0 3000\n");
  HeadlessRun low = RunHeadless("\nSample\n11 20 1955\n0 0\n");
  HeadlessRun high = RunHeadless("\nSample\n11 20 1955\n13 3000\n");
  auto monthFailing = [](MonthCheck month, MonthCheck year) {
    std::vector<Text> texts = MonthPromptTexts;
    for (MonthCheck check : {month, year})
      for (const Text& t : MonthCheckTexts(check)) texts.push_back(t);
    return Screen(texts);
  };
  // Trace lines: the title's 4 delays and its read, then the name's read (5),
  // the birth date's (6), its 5-second wait (7), the chart month's read (8)
  // and, after a bad entry, its two 4-second waits (9, 10).
  const struct {
    const HeadlessRun& run;
    std::size_t traceLine;
    Frame sketch;
    const char* picture;
  } reviewed[] = {
      {good, 5, NamePage(), "dialog_name.png"},
      {good, 6, BirthPrompt(), "dialog_birth_prompt.png"},
      {birth, 7, BirthAttemptScreen("Sample", "13/0/3000", MonthMessage | DayMessage | YearMessage),
       "dialog_birth_13_0_3000.png"},
      {good, 8, MonthPrompt(), "dialog_month_prompt.png"},
      {low, 10, monthFailing(MonthLow, YearLow), "dialog_month_0_0.png"},
      {high, 10, monthFailing(MonthHigh, YearHigh), "dialog_month_13_3000.png"},
  };
  for (const auto& r : reviewed) {
    SCOPED_TRACE(r.picture);
    const Frame expected = ReviewedFrame(r.picture);
    ASSERT_EQ(expected.Width, 640);
    EXPECT_EQ(Differences(r.run.FrameAt(r.traceLine), expected), "") << "the program";
    EXPECT_EQ(Differences(r.sketch, WithoutEcho(expected)), "") << "the sketch";
  }
}

}  // namespace
