// person.h -- one person and month of the values for scripts: read from the
// command line or a row of a list, checked by the dialogs' own checks, put
// into RunState as a chart pass puts them, and walked a day at a time as the
// report walks them. Called by the formats and the run (values/).
#pragma once

#include <cstdint>
#include <string>

#include "rhythm/rhythm.h"

// A person and a month that the dialogs accept.
struct Person {
  std::string Name;  // code page 437, as the name line holds it
  int32_t BirthMonth = 0, BirthDay = 0, BirthYear = 0;
  int32_t ChartMonth = 0, ChartYear = 0;
};

// The labels a message names the values by: the options or the list's columns.
struct PersonLabels {
  const char* Name;
  const char* Born;
  const char* Month;
};
inline constexpr PersonLabels OptionLabels{"--name", "--born", "--month"};
inline constexpr PersonLabels ColumnLabels{"name", "born", "month"};

// Reads a name (UTF-8), a birth date (YYYY-MM-DD) and a month (YYYY-MM) into
// person. Empty when they are accepted, else why not, on one line, naming
// the value by its label: "--born 1990-02-30: Incorrect day given, ...".
std::string ReadPerson(const std::string& name, const std::string& born, const std::string& month,
                       const PersonLabels& labels, Person& person);

// RunState as a chart pass leaves it once the chart month is entered: the
// dates saved, the age of the 1st, the month and the phases computed.
void EnterPerson(const Person& person);

// One rhythm on one day.
struct RhythmDay {
  bool Born;        // false before the birth date: no phase, class or level
  int32_t Phase;    // the day of its cycle, 0 .. period - 1
  char Class;       // A, B, *, C, D
  int16_t Level;    // the chart's y for the class
};
// One day of the month.
struct DayRow {
  int Day;              // 1 .. 31
  std::string Weekday;  // the report's name, without its blanks
  int32_t Age;          // days since the birth date, negative before it
  RhythmDay Rhythms[RhythmCount];
};
constexpr int MaxMonthDays = 31;

// The entered person's month, a row a day, walked as the report walks it
// (RunState's day fields end past the month's end); the number of rows.
int MonthRows(DayRow (&rows)[MaxMonthDays]);

// The person's name as UTF-8, as it was given.
std::string NameUtf8(const Person& person);
// "1955-11-20", "1994-07", "1994-07-01".
std::string IsoDate(int32_t year, int32_t month, int32_t day);
std::string IsoMonth(int32_t year, int32_t month);
