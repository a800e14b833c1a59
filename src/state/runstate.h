// runstate.h -- RunState, the one record of the program's state, owned by the
// driver for the whole run and read and written directly by every part.
// Nothing is reset between chart passes: every pass overwrites what it uses.
#pragma once

#include <cstdint>
#include <string>

struct RunStateRecord {
  // Person and dates.
  std::string PersonName;          // the name line as typed, at most 255 characters
  int32_t BirthMonth = 0;          // accepted birth month, 1..12
  int32_t BirthDay = 0;            // accepted birth day, 1..length of the month
  int32_t BirthYear = 0;           // accepted birth year, 1901..2600 after the two-digit rule
  int32_t ChartMonth = 0;          // month of the chart, 1..12
  int32_t ChartYear = 0;           // year of the chart, 1901..2600 after the two-digit rule
  int32_t SavedBirthMonth = 0;     // copy of the accepted birth date for the headers
  int32_t SavedBirthDay = 0;
  int32_t SavedBirthYear = 0;

  // The chart month.
  int32_t DayCount = 0;            // age in days on the 1st of the chart month (the report walks it on)
  int32_t WeekdayBase = 0;         // days from Monday 1 January 1900 to the birth date
  uint16_t DaysInMonth = 0;        // length of the chart month, 28..31
  int16_t WeekdayIndex = 0;        // weekday of the 1st, 0 = Monday .. 6 = Sunday
  std::string MonthName;           // the chart month's name, at most 10 characters
  std::string WeekdayName;         // the weekday's name, 8 characters

  // The rhythms.
  int32_t PhysicalPhase = 0;       // day within the 23-day cycle
  int32_t EmotionalPhase = 0;      // day within the 28-day cycle
  int32_t IntellectualPhase = 0;   // day within the 33-day cycle
  char PhysicalClass = ' ';        // class letter A, B, *, C, D; blank before birth
  char EmotionalClass = ' ';
  char IntellectualClass = ' ';
  int16_t PhysicalChartPhase = 0;  // 16-bit copies of the phases, walked by the chart
  int16_t EmotionalChartPhase = 0;
  int16_t IntellectualChartPhase = 0;

  // Answers.
  char Answer = ' ';               // the dialogs' validity flag, and the closing question's answer
  char PrintAnswer = ' ';          // first character of the answer to the print question

  // Drawing.
  int16_t PenX = 0;                // current point of the curve being drawn
  int16_t PenY = 0;
  int16_t DayNumber = 0;           // day whose segment or row is being drawn or printed
  std::string SavedBirthMonthText; // the header's texts, at most 255 characters each
  std::string SavedBirthDayText;
  std::string SavedBirthYearText;
  std::string CalculatedForLine;
  std::string ChartYearText;

  // Start-up.
  int16_t GraphDriver = 0;         // driver number: detected, then the mode rule
  int16_t GraphMode = 0;           // mode number, likewise
  int16_t GraphErrorCode = 0;      // the graphics result read after opening the mode
};

extern RunStateRecord RunState;

// Texts are in code page 437, one byte a character, at most 255 characters: a
// longer value is cut.
constexpr std::size_t MaxTextLength = 255;
inline std::string CutText(std::string text, std::size_t maxLength = MaxTextLength) {
  if (text.size() > maxLength) text.resize(maxLength);
  return text;
}
// Upper-casing of answers changes only a to z.
inline char UpCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
