// dialogs.cpp -- the name, birth-date and chart-month entries on page 0, with
// their checks and messages (which the non-interactive form shares). Touches
// RunState's person, date and answer fields.
#include "dialogs/dialogs.h"

#include <cstdint>
#include <string>
#include <vector>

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

void DrawLines(EntryMessage lines) {
  for (const MessageLine& line : lines) OutTextXY(0, line.Y, line.Text);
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

// A failed check shows its lines and marks the attempt as failed.
void CheckBirthDate() {
  for (EntryMessage failed : BirthDateFailures(RunState.BirthMonth, RunState.BirthDay, RunState.BirthYear)) {
    DrawLines(failed);
    RunState.Answer = 'N';
  }
}

// Faithful: a chart-month failure is shown for four seconds before the next
// check, so a month and a year both out wait eight.
void CheckChartMonth() {
  for (EntryMessage failed : ChartMonthFailures(RunState.ChartMonth, RunState.ChartYear)) {
    DrawLines(failed);
    Delay(ChartCheckShownMs);
    RunState.Answer = 'N';
  }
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

// Faithful: the checks of one birth-date attempt run all of them, in their
// order, the low and the high test of each value apart, even where one
// failure already decides the attempt: each failing value shows its message.
// A day beyond its month's length is refused too, once month and year are
// known to be good: an age counted from a date that never was means nothing.
std::vector<EntryMessage> BirthDateFailures(int32_t month, int32_t day, int32_t& year) {
  std::vector<EntryMessage> failed;
  if (month < 1) failed.push_back(BirthMonthMessage);
  if (month > 12) failed.push_back(BirthMonthMessage);
  if (day < 1) failed.push_back(BirthDayMessage);
  if (day > 31) failed.push_back(BirthDayMessage);
  ApplyTwoDigitRule(year);
  if (year < FirstYear) failed.push_back(BirthYearMessage);
  if (year > LastYear) failed.push_back(BirthYearMessage);
  // None failed yet: month, day and year all passed, so the month's length is known.
  if (failed.empty() && day > MonthLength(month, year)) failed.push_back(BirthDayMessage);
  return failed;
}

std::vector<EntryMessage> ChartMonthFailures(int32_t month, int32_t& year) {
  std::vector<EntryMessage> failed;
  if (month < 1) failed.push_back(ChartMonthLowMessage);
  if (month > 12) failed.push_back(ChartMonthHighMessage);
  ApplyTwoDigitRule(year);
  if (year < FirstYear) failed.push_back(ChartYearLowMessage);
  if (year > LastYear) failed.push_back(ChartYearHighMessage);
  return failed;
}

std::string MessageOnOneLine(EntryMessage message) {
  std::string text;
  for (const MessageLine& line : message) {
    std::string part = line.Text;
    part.erase(part.find_last_not_of(' ') + 1);
    text += (text.empty() ? "" : " ") + part;
  }
  return text;
}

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
