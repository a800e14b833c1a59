// runstate.h -- RunState, the one record of the program's state, owned by the
// driver (app/) for the whole run and read and written directly by every
// program folder. Nothing is reset between chart passes: every pass
// overwrites what it uses, in the order ChartPass (app/program.cpp) runs them.
#pragma once

#include <cstdint>
#include <string>

// Who writes and who reads each field, by folder: dialogs/ (the three entry
// screens), rhythm/ (calendar.cpp and phases.cpp), output/ (chart.cpp and
// report.cpp), app/ (program.cpp: start-up and the closing question).
struct RunStateRecord {
  // Person and dates. Written by dialogs/ as typed (the years after the
  // two-digit rule), read by rhythm/'s day counts.
  std::string PersonName;       // the name line as typed, at most 255 characters; read by output/
  int32_t BirthMonth = 0;       // accepted birth month, 1..12
  int32_t BirthDay = 0;         // accepted birth day, 1..length of the month
  int32_t BirthYear = 0;        // accepted birth year, 1901..2600 after the two-digit rule
  int32_t ChartMonth = 0;       // month of the chart, 1..12
  int32_t ChartYear = 0;        // year of the chart, 1901..2600 after the two-digit rule; read by output/
  int32_t SavedBirthMonth = 0;  // copy of the accepted birth date for the headers:
  int32_t SavedBirthDay = 0;    //   written by SaveBirthDate (rhythm/),
  int32_t SavedBirthYear = 0;   //   read by both headers (output/)

  // The chart month. Written by ComputeChartMonth (rhythm/), WeekdayBase
  // before it by ComputeWeekdayBase (DayCount is 0 meanwhile:
  // ResetDayCount); the report walks DayCount and the weekday on by a day a
  // row (AdvanceDay, AdvanceWeekday), so after a report they stand past the
  // month's end.
  int32_t DayCount = 0;      // age in days on the 1st of the chart month; read by output/
  int32_t WeekdayBase = 0;   // days from Monday 1 January 1900 to the birth date (rhythm/ only)
  uint16_t DaysInMonth = 0;  // length of the chart month, 28..31; read by output/
  int16_t WeekdayIndex = 0;  // weekday of the 1st, 0 = Monday .. 6 = Sunday; read by the report
  std::string MonthName;     // the chart month's name, at most 10 characters; read by output/
  std::string WeekdayName;   // the weekday's name, 8 characters; read by the report

  // The rhythms. Written by ComputePhases, then a day at a time by AdvanceDay
  // (rhythm/, called by the report); the class letters are read by the report.
  int32_t PhysicalPhase = 0;      // day within the 23-day cycle
  int32_t EmotionalPhase = 0;     // day within the 28-day cycle
  int32_t IntellectualPhase = 0;  // day within the 33-day cycle
  char PhysicalClass = ' ';       // class letter A, B, *, C, D; blank before birth
  char EmotionalClass = ' ';
  char IntellectualClass = ' ';
  // Faithful: the chart walks 16-bit copies of the phases, as the program
  // did, and leaves the phases above as they were for the report.
  int16_t PhysicalChartPhase = 0;      // 16-bit copies of the phases: written by ComputePhases,
  int16_t EmotionalChartPhase = 0;     //   walked by the chart (output/) as it draws,
  int16_t IntellectualChartPhase = 0;  // so the chart leaves the phases above as they were

  // Answers.
  // Faithful: two jobs, one field, as the program has always had it: inside the
  // dialogs (dialogs/) the validity flag of the entry being checked ('Y'
  // until a check fails, then 'N': ask again); at the end of a pass the
  // answer to the closing question (app/ writes and reads it).
  char Answer = ' ';
  char PrintAnswer = ' ';  // first character of the answer to the print question (the chart)

  // Drawing. Written and read by output/ as it goes.
  int16_t PenX = 0;  // current point of the curve being drawn (the chart)
  int16_t PenY = 0;
  int16_t DayNumber = 0;  // day whose segment (the chart) or row (the report) is being done

  // Start-up. Written and read by app/ alone.
  int16_t GraphDriver = 0;     // driver number: detected, then the mode rule
  int16_t GraphMode = 0;       // mode number, likewise
  int16_t GraphErrorCode = 0;  // the graphics result read after opening the mode
};

extern RunStateRecord RunState;

// Faithful: texts are in code page 437, one byte a character, at most 255
// characters: a longer value is cut.
constexpr std::size_t MaxTextLength = 255;
inline std::string CutText(std::string text, std::size_t maxLength = MaxTextLength) {
  if (text.size() > maxLength) text.resize(maxLength);
  return text;
}
// Faithful: upper-casing of answers changes only a to z.
inline char UpCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
