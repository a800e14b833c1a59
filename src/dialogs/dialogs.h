// dialogs.h -- the name, birth-date and chart-month entries, on page 0, and
// their checks. The entries are called by the chart loop (app/) once per
// pass, in this order; the checks also by the non-interactive form
// (values/), which refuses what a dialog refuses, with its message.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Welcome text and the name line; sets the text colour and style of the pass.
void EnterName();
// Repeats the prompt, its three numbers (month, day, year) and their checks
// until a real date in 1901..2600 passes.
void EnterBirthDate();
// Repeats until month 1..12 and year 1901..2600 pass.
void EnterChartMonth();

// One line of a check's message, at its row of page 0.
struct MessageLine {
  int Y;
  const char* Text;
};
// The lines one failed test shows.
using EntryMessage = std::span<const MessageLine>;

// The birth date's tests, in their order: the message of each that fails
// (none: the date is accepted). Applies the two-digit rule to year first.
std::vector<EntryMessage> BirthDateFailures(int32_t month, int32_t day, int32_t& year);
// The chart month's, likewise.
std::vector<EntryMessage> ChartMonthFailures(int32_t month, int32_t& year);
// A message's lines joined by blanks, without the blanks at their ends.
std::string MessageOnOneLine(EntryMessage message);
