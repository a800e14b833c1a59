// calendar.cpp -- the civil (Gregorian) calendar the ages are counted in: day
// counts, month lengths and names, weekdays. Touches only RunState's date fields.
#include "rhythm/rhythm.h"

// Day of the year of each month's 1st in a common year; months after February
// get one more day in a leap year (see MonthStart). Index 0 is unused.
const int16_t MonthStartTable[13] = {0, 1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

// Faithful: "Febuary" is the program's own spelling, on the chart and in the report.
const char* const MonthNameTable[13] = {"",     "January", "Febuary",   "March",   "April",    "May",     "June",
                                        "July", "August",  "September", "October", "November", "December"};

// Faithful: "Wednsday" is the program's own spelling. Eight characters
// each, trailing blanks included: the report's rows line up on them.
const char* const WeekdayNameTable[7] = {"Monday  ", "Tuesday ", "Wednsday", "Thursday",
                                         "Friday  ", "Saturday", "Sunday  "};

namespace {

constexpr uint16_t FebruaryLength = 28;
constexpr uint16_t MonthLengthTable[13] = {0, 31, FebruaryLength, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Day 0 of the weekday count, 1 January 1900, is a Monday (index 0).
constexpr int32_t WeekdayOriginYear = 1900;
constexpr int32_t WeekdaysInWeek = 7;

int32_t YearLength(int32_t year) { return IsLeapYear(year) ? 366 : 365; }

// The 1st of a month as a day of its own year, counted from 1.
int32_t MonthStart(int32_t month, int32_t year) {
  int32_t start = MonthStartTable[month];
  if (month > 2 && IsLeapYear(year)) start += 1;
  return start;
}

void SetWeekday(int32_t index) {
  RunState.WeekdayIndex = static_cast<int16_t>(index);
  RunState.WeekdayName = WeekdayNameTable[index];
}

}  // namespace

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DayCountTo(int32_t birthMonth, int32_t birthDay, int32_t birthYear, int32_t targetMonth, int32_t targetYear) {
  // Days from 1 January of the birth year to 1 January of the target year.
  int32_t count = 0;
  int32_t year = birthYear;
  while (year < targetYear) {
    count += YearLength(year);
    ++year;
  }
  while (year > targetYear) {
    --year;
    count -= YearLength(year);
  }
  return count + MonthStart(targetMonth, targetYear) - MonthStart(birthMonth, birthYear) - birthDay + 1;
}

uint16_t MonthLength(int32_t month, int32_t year) {
  if (month == 2 && IsLeapYear(year)) return FebruaryLength + 1;
  return MonthLengthTable[month];
}

void SaveBirthDate() {
  RunState.SavedBirthMonth = RunState.BirthMonth;
  RunState.SavedBirthDay = RunState.BirthDay;
  RunState.SavedBirthYear = RunState.BirthYear;
}

void ComputeWeekdayBase() {
  // Every accepted birth date lies after the origin, so the count is negative.
  RunState.WeekdayBase = -DayCountTo(RunState.BirthMonth, RunState.BirthDay, RunState.BirthYear, 1, WeekdayOriginYear);
}

// Faithful: the program clears the age here, with the birth date, though the
// chart month sets it again before anything reads it.
void ResetDayCount() { RunState.DayCount = 0; }

void TakeBirthDate() {
  SaveBirthDate();
  ComputeWeekdayBase();
  ResetDayCount();
}

void ComputeChartMonth() {
  RunState.DayCount = DayCountTo(RunState.BirthMonth, RunState.BirthDay, RunState.BirthYear, RunState.ChartMonth,
                                 RunState.ChartYear);
  RunState.DaysInMonth = MonthLength(RunState.ChartMonth, RunState.ChartYear);
  RunState.MonthName = MonthNameTable[RunState.ChartMonth];
  // The sum is the 1st's distance from the origin, at least 365 for any
  // accepted date, so the remainder is never negative.
  SetWeekday((RunState.DayCount + RunState.WeekdayBase) % WeekdaysInWeek);
}

void AdvanceWeekday() {
  int32_t index = RunState.WeekdayIndex + 1;
  if (index == WeekdaysInWeek) index = 0;
  SetWeekday(index);
}
