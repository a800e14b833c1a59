// rhythm.h -- the calendar (day count, month lengths and names, weekdays) and
// the three rhythms (phases, class letters, chart levels, the one-day walk).
// Pure code over RunState; called by the driver (app/) and the outputs.
#pragma once

#include <cstdint>

#include "state/runstate.h"

// Calendar.
extern const int16_t MonthStartTable[13];      // day of the year of each month's 1st, [1..12]
extern const char* const MonthNameTable[13];   // [1..12], "Febuary" included (calendar.cpp)
extern const char* const WeekdayNameTable[7];  // 0 = "Monday  " .. 6 = "Sunday  ", 8 characters each

bool IsLeapYear(int32_t year);
// Days from the birth date to the 1st of the target month: 0 on that day, negative before.
int32_t DayCountTo(int32_t birthMonth, int32_t birthDay, int32_t birthYear, int32_t targetMonth, int32_t targetYear);
uint16_t MonthLength(int32_t month, int32_t year);
// Of the accepted birth date, once a pass, in this order: its copy for the
// headers; its distance from the weekdays' origin; the age, 0 until the
// chart month gives it.
void SaveBirthDate();
void ComputeWeekdayBase();
void ResetDayCount();
// The three above, in their order: what a pass computes of the birth date
// once it is entered.
void TakeBirthDate();
// Of the chart month: the age on its 1st, its length, name and first weekday.
void ComputeChartMonth();
void AdvanceWeekday();

// Rhythms.
enum Rhythm { Physical, Emotional, Intellectual, RhythmCount };

struct RhythmInfo {
  const char* Name;
  int32_t Period;
  int Colour;  // of the curve and its legend sample
  int32_t RunStateRecord::*Phase;
  char RunStateRecord::*Class;
  int16_t RunStateRecord::*ChartPhase;
};
extern const RhythmInfo RhythmTable[RhythmCount];

constexpr char NoClass = ' ';  // a day before the birth date
struct PhaseClass {
  char Letter;    // A, B, *, C, D; NoClass for a phase outside the period
  int16_t Level;  // the chart's y for the letter; 0 with NoClass
};
// The class letter and chart level of a phase, 0 .. period - 1.
PhaseClass ClassifyPhase(Rhythm rhythm, int32_t phase);
// A class letter in words ("high", ..., "none (before birth)" for NoClass).
const char* ClassWords(char letter);
int32_t AdvancePhase(Rhythm rhythm, int32_t phase);
void ComputePhases();
// What a pass computes of the chart month once it is entered, after
// TakeBirthDate: the month (ComputeChartMonth), then the phases of its 1st.
void TakeChartMonth();
void AdvanceDay();
