// rhythm_rule.h -- the three rhythms worked out a second way, for the tests
// that check the program's tables against them: the classical periods, the
// class of a phase from the height of the classical sine curve, and the chart
// level of each class from the median line.
#pragma once

#include <chrono>
#include <cstdint>

// A civil date as std::chrono counts it: the second computation the
// calendar's day counts and weekdays are checked against.
inline std::chrono::sys_days Civil(int32_t month, int32_t day, int32_t year) {
  return std::chrono::sys_days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                               std::chrono::day{static_cast<unsigned>(day)}};
}

// Physical, emotional and intellectual, in the order the program draws and prints them.
constexpr int RhythmRuleCount = 3;
constexpr int ClassicalPeriod[RhythmRuleCount] = {23, 28, 33};

// The class letter of a phase from 0 to period - 1: where sin(2 pi phase / period)
// stands, 'A' above 0.7, 'B' above 0.16, '*' within 0.16 of 0, 'C' down to
// -0.7, 'D' below.
char ClassBySine(int period, int phase);
// The class of rhythm r on a day of that age; ' ' before the birth date.
char ClassOfAge(int rhythm, long age);
// The chart level (y) of a class letter for rhythm r: the median line at 120,
// 15 pixels above or below it for 'B' and 'C', 45 for 'A' and 'D'; the
// emotional curve one pixel higher, the intellectual one lower; -1 for no class.
int LevelOfClass(int rhythm, char letter);
