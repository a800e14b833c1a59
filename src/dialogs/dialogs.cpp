// dialogs.cpp -- the name, birth-date and chart-month entries on page 0, with
// their checks and messages. Touches RunState's person, date and answer fields.
#include "dialogs/dialogs.h"

#include <cstdint>
#include <string>

#include "console/console.h"
#include "graphics/graph.h"
#include "rhythm/rhythm.h"
#include "state/runstate.h"

namespace {

constexpr int DialogPage = 0;
constexpr int PromptColour = 14;  // yellow, kept for the whole pass until the chart

// Faithful: a year below 100 has the century added; then it must lie in
// 1901..2600, the program's own range.
constexpr int32_t TwoDigitLimit = 100;
constexpr int32_t CenturyAdded = 1900;
constexpr int32_t FirstYear = 1901;
constexpr int32_t LastYear = 2600;

// Faithful: the program's pauses, five seconds for the birth date's echo
// (good or not) and four after each failed chart-month check.
constexpr int BirthDateShownMs = 5000;   // the echo and messages stay this long
constexpr int ChartCheckShownMs = 4000;  // after each failed chart-month check

struct MessageLine {
  int Y;
  const char* Text;
};

// Faithful: the birth-date messages, one group per value, are the program's
// own, word for word, and users and scripts know them: "this programs" keeps
// its missing apostrophe, the trailing blanks stay, and each group has its
// fixed row (40, 60, 80 to 120).
const MessageLine BirthMonthMessage[] = {{40, "Incorrect month given, please try again:  "}};
const MessageLine BirthDayMessage[] = {{60, "Incorrect day given, please try again:  "}};
const MessageLine BirthYearMessage[] = {
    {80, "I'm sorry, but that year is outside this programs"},
    {100, "field of operation."},
    {120, "Please try again:  "},
};

// Faithful: the chart-month messages, trailing blanks included, at their
// rows: the low and the high test of each value draw apart (80 or 100, 120
// or 160), as the program always drew them.
const char* const ChartMonthText = "Month entered is unacceptable, please try again:  ";
const char* const ChartYearText = "Year entered is beyond acceptable scope of calculation,";
const char* const ChartAgainText = "please try again:  ";
const MessageLine ChartMonthLowMessage[] = {{80, ChartMonthText}};
const MessageLine ChartMonthHighMessage[] = {{100, ChartMonthText}};
const MessageLine ChartYearLowMessage[] = {{120, ChartYearText}, {140, ChartAgainText}};
const MessageLine ChartYearHighMessage[] = {{160, ChartYearText}, {180, ChartAgainText}};

template <std::size_t N>
void DrawLines(const MessageLine (&lines)[N]) {
  for (const MessageLine& line : lines) OutTextXY(0, line.Y, line.Text);
}

// A failed check shows its lines and marks the attempt as failed.
template <std::size_t N>
void Reject(const MessageLine (&lines)[N]) {
  DrawLines(lines);
  RunState.Answer = 'N';
}

// Faithful: a chart-month failure is shown for four seconds before the next
// check, so a month and a year both out wait eight.
template <std::size_t N>
void RejectChart(const MessageLine (&lines)[N]) {
  DrawLines(lines);
  Delay(ChartCheckShownMs);
  RunState.Answer = 'N';
}

// Faithful: a year typed as 1..99 (or 0, or negative) has the century
// added, so 0 is 1900 and -5 is 1895, both refused afterwards. The sum stays
// below 2000 and above the lowest 32-bit value, so it cannot overflow.
void ApplyTwoDigitRule(int32_t& year) {
  if (year < TwoDigitLimit) year += CenturyAdded;
}

std::string BirthEcho(int32_t month, int32_t day, int32_t year) {
  return CutText("This is " + RunState.PersonName + "'s birth date: (" + std::to_string(month) + "/" +
                 std::to_string(day) + "/" + std::to_string(year) + ")");
}

// Faithful: the checks of one birth-date attempt run all of them, in their
// order, the low and the high test of each value apart, even where one
// failure already decides the attempt: each failing value shows its message.
// A day beyond its month's length is refused too, once month and year are
// known to be good: an age counted from a date that never was means nothing.
void CheckBirthDate() {
  const int32_t month = RunState.BirthMonth;
  const int32_t day = RunState.BirthDay;
  int32_t& year = RunState.BirthYear;
  if (month < 1) Reject(BirthMonthMessage);
  if (month > 12) Reject(BirthMonthMessage);
  if (day < 1) Reject(BirthDayMessage);
  if (day > 31) Reject(BirthDayMessage);
  ApplyTwoDigitRule(year);
  if (year < FirstYear) Reject(BirthYearMessage);
  if (year > LastYear) Reject(BirthYearMessage);
  // Still "Y": month, day and year all passed, so the month's length is known.
  if (RunState.Answer == 'Y' && day > MonthLength(month, year)) Reject(BirthDayMessage);
}

void CheckChartMonth() {
  int32_t& month = RunState.ChartMonth;
  int32_t& year = RunState.ChartYear;
  if (month < 1) RejectChart(ChartMonthLowMessage);
  if (month > 12) RejectChart(ChartMonthHighMessage);
  ApplyTwoDigitRule(year);
  if (year < FirstYear) RejectChart(ChartYearLowMessage);
  if (year > LastYear) RejectChart(ChartYearHighMessage);
}

// One attempt's prompt and its three numbers (month, day, year).
void ReadBirthDate(int32_t& month, int32_t& day, int32_t& year) {
  ClearDevice();
  // Faithful: the prompt's text, the blanks at its lines' ends and the
  // cursor's place are the program's.
  OutTextXY(0, 20, "Please enter your date of birth with full year, like ");
  OutTextXY(0, 40, "this : 11 20 1955 ");
  GotoXY(8, 8);
  month = ReadInteger();
  day = ReadInteger();
  year = ReadInteger();
  ReadLineEnd();
  ClearDevice();
}

}  // namespace

void EnterName() {
  SetVisualPage(DialogPage);
  SetActivePage(DialogPage);
  ClearDevice();
  SetColor(PromptColour);
  SetTextStyle(DefaultFont, HorizDir, 0);
  // Faithful: the welcome and the prompt as the program wrote them, the
  // answer typed at column 25 of row 4.
  OutTextXY(0, 10, "Welcome to my Biorhythm program");
  OutTextXY(0, 24, "Please enter your name:");
  GotoXY(25, 4);
  RunState.PersonName = ReadText(MaxTextLength);
  ReadLineEnd();
}

void EnterBirthDate() {
  do {
    ReadBirthDate(RunState.BirthMonth, RunState.BirthDay, RunState.BirthYear);
    // Faithful: a bad token has already read as 0, and so have the numbers
    // after it; the rest of its line stays unread and is the next attempt's
    // answer, with no new line typed. Reading the error state clears it.
    IOResult();
    // Faithful: the echo shows the numbers as typed, before the two-digit rule.
    OutTextXY(0, 30, BirthEcho(RunState.BirthMonth, RunState.BirthDay, RunState.BirthYear));
    RunState.Answer = 'Y';
    CheckBirthDate();
    Delay(BirthDateShownMs);
    ClearDevice();
  } while (RunState.Answer == 'N');
}

void EnterChartMonth() {
  do {
    ClearDevice();
    // Faithful: the prompt's text, the blanks at its end and the cursor's place.
    OutTextXY(0, 20, "Please enter month and year of biorhythm requested  ");
    OutTextXY(0, 40, "like this:  7 1994");
    GotoXY(13, 8);
    RunState.ChartMonth = ReadInteger();
    RunState.ChartYear = ReadInteger();
    ReadLineEnd();
    // Faithful: as for the birth date, what follows a bad number on its line
    // is the next attempt's answer.
    IOResult();
    RunState.Answer = 'Y';
    CheckChartMonth();
    // A good entry goes straight on: the prompt stays until the next pass.
  } while (RunState.Answer == 'N');
}
