// rhythm_test.cpp -- the calendar against worked examples and an independent
// civil count (std::chrono), and the rhythms' classes, levels and day walk.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "state/runstate.h"
#include "rhythm/rhythm.h"
#include "support/device.h"

namespace {

namespace chr = std::chrono;

chr::sys_days Civil(int32_t month, int32_t day, int32_t year) {
  return chr::sys_days{chr::year{year} / chr::month{static_cast<unsigned>(month)} /
                       chr::day{static_cast<unsigned>(day)}};
}

// ---------------------------------------------------------------- calendar

struct CalendarCase {
  Date birth;
  int32_t chartMonth, chartYear;
  int32_t dayCount, weekdayBase;
  const char* weekday;
};

// Ages on the 1st of the chart month by the civil calendar, with the weekday
// of that 1st; several of these are where a leap-year shortcut goes wrong.
const CalendarCase CalendarCases[] = {
    {{11, 20, 1955}, 7, 1994, 14103, 20411, "Friday  "},
    {{1, 1, 1901}, 1, 1901, 0, 365, "Tuesday "},
    {{4, 15, 1960}, 5, 1960, 16, 22019, "Sunday  "},
    {{4, 15, 1960}, 1, 1961, 261, 22019, "Sunday  "},
    {{3, 10, 1961}, 3, 1964, 1087, 22348, "Sunday  "},
    {{3, 10, 1961}, 4, 1961, 22, 22348, "Saturday"},
    {{6, 15, 1990}, 1, 1990, -165, 33037, "Monday  "},
    {{6, 15, 1990}, 6, 1990, -14, 33037, "Friday  "},
    {{6, 15, 1990}, 1, 1980, -3818, 33037, "Tuesday "},
    {{1, 1, 1901}, 1, 2101, 73049, 365, "Saturday"},
    {{1, 1, 1904}, 1, 1901, -1095, 1460, "Tuesday "},
    {{1, 1, 1901}, 12, 2600, 255639, 365, "Monday  "},
    {{12, 31, 2600}, 1, 1901, -255669, 256034, "Tuesday "},
    // A day beyond the month's length is counted on unchanged.
    {{2, 31, 1961}, 4, 1961, 29, 22341, "Saturday"},
    // Birth on the 1st of the chart month.
    {{3, 1, 2000}, 3, 2000, 0, 36584, "Wednsday"},
};

TEST(Calendar, WorkedExamples) {
  for (const CalendarCase& c : CalendarCases) {
    SCOPED_TRACE(testing::Message() << c.birth.month << " " << c.birth.day << " " << c.birth.year
                                    << " -> " << c.chartMonth << " " << c.chartYear);
    ComputeChartFor(c.birth, c.chartMonth, c.chartYear);
    EXPECT_EQ(RunState.DayCount, c.dayCount);
    EXPECT_EQ(RunState.WeekdayBase, c.weekdayBase);
    EXPECT_EQ(RunState.WeekdayName, c.weekday);
    EXPECT_EQ(DayCountTo(c.birth.month, c.birth.day, c.birth.year, c.chartMonth, c.chartYear),
              c.dayCount);
  }
}

TEST(Calendar, WeekdayBaseAroundLeapDays) {
  const struct {
    Date birth;
    int32_t base;
  } cases[] = {{{2, 29, 1904}, 1519}, {{3, 1, 1904}, 1520}, {{4, 1, 1904}, 1551},
               {{1, 1, 2000}, 36524}, {{12, 31, 2600}, 256034}};
  for (const auto& c : cases) {
    RunState.BirthMonth = c.birth.month;
    RunState.BirthDay = c.birth.day;
    RunState.BirthYear = c.birth.year;
    RunState.DayCount = 99;
    ComputeWeekdayBase();
    EXPECT_EQ(RunState.WeekdayBase, c.base) << c.birth.month << " " << c.birth.day << " " << c.birth.year;
    EXPECT_EQ(RunState.SavedBirthMonth, c.birth.month);
    EXPECT_EQ(RunState.SavedBirthDay, c.birth.day);
    EXPECT_EQ(RunState.SavedBirthYear, c.birth.year);
    EXPECT_EQ(RunState.DayCount, 0);
  }
}

TEST(Calendar, FebruaryAndLeapYears) {
  for (int32_t year : {1900, 1901, 2100, 2200, 2300, 2500}) EXPECT_EQ(MonthLength(2, year), 28) << year;
  for (int32_t year : {1904, 2000, 2096, 2400}) EXPECT_EQ(MonthLength(2, year), 29) << year;
  for (int32_t year = 1900; year <= 2600; ++year)
    EXPECT_EQ(IsLeapYear(year), chr::year{year}.is_leap()) << year;
}

TEST(Calendar, Names) {
  EXPECT_STREQ(MonthNameTable[2], "Febuary");
  EXPECT_STREQ(MonthNameTable[9], "September");
  EXPECT_STREQ(WeekdayNameTable[2], "Wednsday");
  for (const char* name : WeekdayNameTable) EXPECT_EQ(std::string(name).size(), 8u) << name;
  ComputeChartFor({11, 20, 1955}, 2, 1995);
  EXPECT_EQ(RunState.MonthName, "Febuary");
  EXPECT_EQ(RunState.DaysInMonth, 28);
}

// Every chart month of the accepted range for birth dates at the edges and
// on leap days, against the civil calendar counted by the standard library.
TEST(Calendar, EveryChartMonthMatchesTheCivilCalendar) {
  const Date births[] = {{2, 29, 1904}, {2, 29, 2000}, {12, 31, 2600}, {1, 1, 1901},
                         {3, 1, 2100},  {11, 20, 1955}, {2, 28, 2400}};
  for (const Date& birth : births) {
    const chr::sys_days born = Civil(birth.month, birth.day, birth.year);
    const chr::sys_days origin = Civil(1, 1, 1900);
    int failures = 0;
    for (int32_t year = 1901; year <= 2600 && failures < 5; ++year) {
      for (int32_t month = 1; month <= 12; ++month) {
        ComputeChartFor(birth, month, year);
        const chr::sys_days first = Civil(month, 1, year);
        const chr::year_month_day_last last{chr::year{year},
                                            chr::month_day_last{chr::month{static_cast<unsigned>(month)}}};
        const int32_t age = static_cast<int32_t>((first - born).count());
        const int16_t weekday = static_cast<int16_t>(chr::weekday{first}.iso_encoding() - 1);
        const bool same = RunState.DayCount == age &&
                          RunState.DaysInMonth == static_cast<unsigned>(last.day()) &&
                          RunState.WeekdayIndex == weekday && RunState.WeekdayName == WeekdayNameTable[weekday] &&
                          RunState.WeekdayBase == (born - origin).count();
        if (!same) {
          ++failures;
          ADD_FAILURE() << "birth " << birth.month << " " << birth.day << " " << birth.year << ", chart "
                        << month << " " << year << ": DayCount " << RunState.DayCount << " (civil " << age
                        << "), DaysInMonth " << RunState.DaysInMonth << " (civil "
                        << static_cast<unsigned>(last.day()) << "), weekday " << RunState.WeekdayIndex
                        << " (civil " << weekday << ")";
        }
      }
    }
  }
}

TEST(Calendar, DayCountReachesTheYear1900) {
  // The weekday base counts back to January 1900, below the chart range.
  EXPECT_EQ(DayCountTo(1, 1, 1901, 1, 1900), -365);
  EXPECT_EQ(DayCountTo(3, 1, 1901, 3, 1900), -365);
  EXPECT_EQ(DayCountTo(3, 1, 1904, 1, 1900), -1520);
}

TEST(Calendar, AdvanceWeekday) {
  const struct {
    int16_t from, to;
    const char* name;
  } cases[] = {{6, 0, "Monday  "}, {5, 6, "Sunday  "}, {0, 1, "Tuesday "}, {1, 2, "Wednsday"}};
  for (const auto& c : cases) {
    RunState.WeekdayIndex = c.from;
    AdvanceWeekday();
    EXPECT_EQ(RunState.WeekdayIndex, c.to);
    EXPECT_EQ(RunState.WeekdayName, c.name);
  }
}

// ---------------------------------------------------------------- rhythms

TEST(Rhythms, Table) {
  const struct {
    int32_t period;
    int colour;
  } expected[RhythmCount] = {{23, 2}, {28, 4}, {33, 1}};
  for (int r = 0; r < RhythmCount; ++r) {
    EXPECT_EQ(RhythmTable[r].Period, expected[r].period);
    EXPECT_EQ(RhythmTable[r].Colour, expected[r].colour);
  }
  EXPECT_EQ(RhythmTable[Physical].Phase, &RunStateRecord::PhysicalPhase);
  EXPECT_EQ(RhythmTable[Emotional].Class, &RunStateRecord::EmotionalClass);
  EXPECT_EQ(RhythmTable[Intellectual].ChartPhase, &RunStateRecord::IntellectualChartPhase);
}

struct ClassLevel {
  char letter;  // '-' where the phase lies beyond the period
  int16_t level;
};

// Phase by phase: the class letter and chart level of each rhythm.
const ClassLevel PhaseTable[33][RhythmCount] = {
    {{'*', 120}, {'*', 119}, {'*', 121}},  // 0
    {{'B', 105}, {'B', 104}, {'B', 106}},  // 1
    {{'B', 105}, {'B', 104}, {'B', 106}},  // 2
    {{'A', 75}, {'B', 104}, {'B', 106}},   // 3
    {{'A', 75}, {'A', 74}, {'B', 106}},    // 4
    {{'A', 75}, {'A', 74}, {'A', 76}},     // 5
    {{'A', 75}, {'A', 74}, {'A', 76}},     // 6
    {{'A', 75}, {'A', 74}, {'A', 76}},     // 7
    {{'A', 75}, {'A', 74}, {'A', 76}},     // 8
    {{'B', 105}, {'A', 74}, {'A', 76}},    // 9
    {{'B', 105}, {'A', 74}, {'A', 76}},    // 10
    {{'*', 120}, {'B', 104}, {'A', 76}},   // 11
    {{'*', 120}, {'B', 104}, {'A', 76}},   // 12
    {{'C', 135}, {'B', 104}, {'B', 106}},  // 13
    {{'C', 135}, {'*', 119}, {'B', 106}},  // 14
    {{'D', 165}, {'C', 134}, {'B', 106}},  // 15
    {{'D', 165}, {'C', 134}, {'*', 121}},  // 16
    {{'D', 165}, {'C', 134}, {'*', 121}},  // 17
    {{'D', 165}, {'D', 164}, {'C', 136}},  // 18
    {{'D', 165}, {'D', 164}, {'C', 136}},  // 19
    {{'D', 165}, {'D', 164}, {'C', 136}},  // 20
    {{'C', 135}, {'D', 164}, {'D', 166}},  // 21
    {{'C', 135}, {'D', 164}, {'D', 166}},  // 22
    {{'-', 0}, {'D', 164}, {'D', 166}},    // 23
    {{'-', 0}, {'D', 164}, {'D', 166}},    // 24
    {{'-', 0}, {'C', 134}, {'D', 166}},    // 25
    {{'-', 0}, {'C', 134}, {'D', 166}},    // 26
    {{'-', 0}, {'C', 134}, {'D', 166}},    // 27
    {{'-', 0}, {'-', 0}, {'D', 166}},      // 28
    {{'-', 0}, {'-', 0}, {'C', 136}},      // 29
    {{'-', 0}, {'-', 0}, {'C', 136}},      // 30
    {{'-', 0}, {'-', 0}, {'C', 136}},      // 31
    {{'-', 0}, {'-', 0}, {'C', 136}},      // 32
};

// Walks each rhythm through one whole period from 0 with AdvancePhase.
TEST(Rhythms, OnePeriodWalksThePhaseTable) {
  for (int r = 0; r < RhythmCount; ++r) {
    const Rhythm rhythm = static_cast<Rhythm>(r);
    SCOPED_TRACE(RhythmTable[r].Name);
    int32_t phase = 0;
    for (int32_t step = 0; step < RhythmTable[r].Period; ++step) {
      ASSERT_EQ(phase, step);
      const ClassLevel& want = PhaseTable[step][r];
      ASSERT_NE(want.letter, '-');
      char letter = '?';
      int16_t level = -1;
      ASSERT_TRUE(ClassifyPhase(rhythm, phase, letter, level)) << phase;
      EXPECT_EQ(letter, want.letter) << "phase " << phase;
      EXPECT_EQ(level, want.level) << "phase " << phase;
      phase = AdvancePhase(rhythm, phase);
    }
    EXPECT_EQ(phase, 0);
    const int32_t period = RhythmTable[r].Period;
    if (period < 33) {
      EXPECT_EQ(PhaseTable[period][r].letter, '-');
    }
  }
}

TEST(Rhythms, PhasesOutsideThePeriodHaveNoClass) {
  for (int r = 0; r < RhythmCount; ++r) {
    const Rhythm rhythm = static_cast<Rhythm>(r);
    const int32_t period = RhythmTable[r].Period;
    for (int32_t phase : {-1, -(period - 1), period, period + 1}) {
      char letter = 'x';
      int16_t level = 7;
      EXPECT_FALSE(ClassifyPhase(rhythm, phase, letter, level)) << RhythmTable[r].Name << " " << phase;
    }
  }
}

TEST(Rhythms, LastPhaseWrapsToZero) {
  for (int r = 0; r < RhythmCount; ++r) {
    const Rhythm rhythm = static_cast<Rhythm>(r);
    EXPECT_EQ(AdvancePhase(rhythm, RhythmTable[r].Period - 1), 0);
    EXPECT_EQ(AdvancePhase(rhythm, RhythmTable[r].Period - 2), RhythmTable[r].Period - 1);
    EXPECT_EQ(AdvancePhase(rhythm, -3), -2);
  }
  // Phases 22, 22, 22 on the 1st: day 2 wraps the physical one only.
  ComputeChartFor({3, 10, 1961}, 4, 1961);
  AdvanceDay();
  EXPECT_EQ(RunState.PhysicalPhase, 0);
  EXPECT_EQ(RunState.PhysicalClass, '*');
  EXPECT_EQ(RunState.EmotionalPhase, 23);
  EXPECT_EQ(RunState.EmotionalClass, 'D');
  EXPECT_EQ(RunState.IntellectualPhase, 23);
  EXPECT_EQ(RunState.IntellectualClass, 'D');
  EXPECT_EQ(RunState.DayCount, 23);
  EXPECT_EQ(RunState.WeekdayName, "Sunday  ");
}

struct LaterDay {
  int day;
  Rhythm rhythm;
  int32_t phase;
  char letter;
};

struct PhaseCase {
  Date birth;
  int32_t chartMonth, chartYear;
  int32_t phases[RhythmCount];
  char classes[RhythmCount];
  std::vector<LaterDay> later;
};

const PhaseCase PhaseCases[] = {
    {{11, 20, 1955}, 7, 1994, {4, 19, 12}, {'A', 'D', 'A'},
     {{9, Emotional, 27, 'C'}, {10, Emotional, 0, '*'}, {19, Physical, 22, 'C'},
      {20, Physical, 0, '*'}, {21, Intellectual, 32, 'C'}, {22, Intellectual, 0, '*'}}},
    {{3, 10, 1961}, 4, 1961, {22, 22, 22}, {'C', 'D', 'D'},
     {{2, Physical, 0, '*'}, {7, Emotional, 0, '*'}, {12, Intellectual, 0, '*'}, {25, Physical, 0, '*'}}},
    {{1, 1, 1901}, 1, 1901, {0, 0, 0}, {'*', '*', '*'},
     {{2, Physical, 1, 'B'}, {2, Emotional, 1, 'B'}, {2, Intellectual, 1, 'B'}, {23, Physical, 22, 'C'},
      {24, Physical, 0, '*'}, {31, Physical, 7, 'A'}}},
    {{1, 1, 1901}, 12, 2600, {17, 27, 21}, {'D', 'C', 'D'},
     {{2, Emotional, 0, '*'}, {7, Physical, 0, '*'}}},
};

TEST(Rhythms, WorkedExamples) {
  for (const PhaseCase& c : PhaseCases) {
    SCOPED_TRACE(testing::Message() << c.birth.month << " " << c.birth.day << " " << c.birth.year
                                    << " -> " << c.chartMonth << " " << c.chartYear);
    ComputeChartFor(c.birth, c.chartMonth, c.chartYear);
    for (int r = 0; r < RhythmCount; ++r) {
      EXPECT_EQ(RunState.*RhythmTable[r].Phase, c.phases[r]);
      EXPECT_EQ(RunState.*RhythmTable[r].ChartPhase, c.phases[r]);
      EXPECT_EQ(RunState.*RhythmTable[r].Class, c.classes[r]);
    }
    int day = 1;
    for (const LaterDay& later : c.later) {
      for (; day < later.day; ++day) AdvanceDay();
      EXPECT_EQ(RunState.*RhythmTable[later.rhythm].Phase, later.phase) << "day " << later.day;
      EXPECT_EQ(RunState.*RhythmTable[later.rhythm].Class, later.letter) << "day " << later.day;
    }
  }
}

// On every day of a chart month the phase is the age modulo the period once
// the person is born, whichever way the month began.
TEST(Rhythms, WalkAgreesWithTheAge) {
  const Date births[] = {{11, 20, 1955}, {6, 15, 1990}, {1, 31, 1990}};
  for (const Date& birth : births) {
    for (int32_t month = 1; month <= 12; ++month) {
      ComputeChartFor(birth, month, 1990);
      const int days = RunState.DaysInMonth;
      for (int day = 1; day <= days; ++day) {
        for (int r = 0; r < RhythmCount; ++r) {
          const Rhythm rhythm = static_cast<Rhythm>(r);
          const char got = RunState.*RhythmTable[r].Class;
          if (RunState.DayCount < 0) {
            EXPECT_EQ(got, NoClass) << "age " << RunState.DayCount;
            continue;
          }
          const int32_t phase = RunState.DayCount % RhythmTable[r].Period;
          EXPECT_EQ(RunState.*RhythmTable[r].Phase, phase) << "age " << RunState.DayCount;
          char letter = '?';
          int16_t level = 0;
          ClassifyPhase(rhythm, phase, letter, level);
          EXPECT_EQ(got, letter) << "age " << RunState.DayCount;
        }
        AdvanceDay();
      }
    }
  }
}

// Before the birth date there is no class, even where the counted-up phase
// has already reached 0, and no letter of an earlier chart is left behind.
TEST(Rhythms, NoClassBeforeTheBirthDate) {
  RunState.PhysicalClass = RunState.EmotionalClass = RunState.IntellectualClass = 'A';
  ComputeChartFor({6, 15, 1990}, 1, 1990);  // age -165: the intellectual phase is 0 on the 1st
  EXPECT_EQ(RunState.IntellectualPhase, 0);
  EXPECT_EQ(RunState.PhysicalPhase, -4);
  EXPECT_EQ(RunState.EmotionalPhase, -25);
  for (int r = 0; r < RhythmCount; ++r) EXPECT_EQ(RunState.*RhythmTable[r].Class, NoClass);

  // Born on the 31st of the chart month: age -30 on the 1st, physical phase 0 on day 8.
  ComputeChartFor({1, 31, 1990}, 1, 1990);
  ASSERT_EQ(RunState.DayCount, -30);
  for (int day = 1; day <= 30; ++day) {
    for (int r = 0; r < RhythmCount; ++r)
      EXPECT_EQ(RunState.*RhythmTable[r].Class, NoClass) << "day " << day << " " << RhythmTable[r].Name;
    if (day == 8) {
      EXPECT_EQ(RunState.PhysicalPhase, 0);
    }
    AdvanceDay();
  }
  EXPECT_EQ(RunState.DayCount, 0);
  for (int r = 0; r < RhythmCount; ++r) {
    EXPECT_EQ(RunState.*RhythmTable[r].Phase, 0);
    EXPECT_EQ(RunState.*RhythmTable[r].Class, '*');
  }
  AdvanceDay();
  for (int r = 0; r < RhythmCount; ++r) EXPECT_EQ(RunState.*RhythmTable[r].Class, 'B');
}

TEST(Rhythms, BirthdayInTheMiddleOfTheChartMonth) {
  ComputeChartFor({6, 15, 1990}, 6, 1990);
  ASSERT_EQ(RunState.DayCount, -14);
  for (int day = 1; day < 15; ++day) {
    EXPECT_EQ(RunState.PhysicalClass, NoClass) << day;
    EXPECT_EQ(RunState.EmotionalClass, NoClass) << day;
    EXPECT_EQ(RunState.IntellectualClass, NoClass) << day;
    AdvanceDay();
  }
  EXPECT_EQ(RunState.DayCount, 0);
  EXPECT_EQ(RunState.WeekdayName, "Friday  ");  // 15 June 1990
  const char birthday[] = {'*', '*', '*'};
  const char nextDay[] = {'B', 'B', 'B'};
  for (int r = 0; r < RhythmCount; ++r) EXPECT_EQ(RunState.*RhythmTable[r].Class, birthday[r]);
  AdvanceDay();
  for (int r = 0; r < RhythmCount; ++r) EXPECT_EQ(RunState.*RhythmTable[r].Class, nextDay[r]);
}

}  // namespace
