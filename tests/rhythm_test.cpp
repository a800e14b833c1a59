// rhythm_test.cpp -- the calendar against worked examples and an independent
// civil count (std::chrono), and the rhythms: periods, classes against the
// classical sine curve, levels from the median line, and the day walk.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "state/runstate.h"
#include "rhythm/rhythm.h"
#include "support/device.h"
#include "support/rhythm_rule.h"

namespace {

namespace chr = std::chrono;

// ---------------------------------------------------------------- calendar

struct CalendarCase {
  Date Birth;
  int32_t ChartMonth, ChartYear;
  int32_t DayCount, WeekdayBase;
  const char* Weekday;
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
    SCOPED_TRACE(testing::Message() << c.Birth.Month << " " << c.Birth.Day << " " << c.Birth.Year
                                    << " -> " << c.ChartMonth << " " << c.ChartYear);
    ComputeChartFor(c.Birth, c.ChartMonth, c.ChartYear);
    EXPECT_EQ(RunState.DayCount, c.DayCount);
    EXPECT_EQ(RunState.WeekdayBase, c.WeekdayBase);
    EXPECT_EQ(RunState.WeekdayName, c.Weekday);
    EXPECT_EQ(DayCountTo(c.Birth.Month, c.Birth.Day, c.Birth.Year, c.ChartMonth, c.ChartYear),
              c.DayCount);
  }
}

TEST(Calendar, WeekdayBaseAroundLeapDays) {
  const struct {
    Date birth;
    int32_t base;
  } cases[] = {{{2, 29, 1904}, 1519}, {{3, 1, 1904}, 1520}, {{4, 1, 1904}, 1551},
               {{1, 1, 2000}, 36524}, {{12, 31, 2600}, 256034}};
  for (const auto& c : cases) {
    RunState.BirthMonth = c.birth.Month;
    RunState.BirthDay = c.birth.Day;
    RunState.BirthYear = c.birth.Year;
    RunState.DayCount = 99;
    SaveBirthDate();
    ComputeWeekdayBase();
    ResetDayCount();
    EXPECT_EQ(RunState.WeekdayBase, c.base) << c.birth.Month << " " << c.birth.Day << " " << c.birth.Year;
    EXPECT_EQ(RunState.SavedBirthMonth, c.birth.Month);
    EXPECT_EQ(RunState.SavedBirthDay, c.birth.Day);
    EXPECT_EQ(RunState.SavedBirthYear, c.birth.Year);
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
    const chr::sys_days born = Civil(birth.Month, birth.Day, birth.Year);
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
          ADD_FAILURE() << "birth " << birth.Month << " " << birth.Day << " " << birth.Year << ", chart "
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

// The phase, class and chart-phase fields of a rhythm, read by their names.
struct Fields {
  int32_t Phase;
  char Letter;
  int16_t ChartPhase;
};

Fields FieldsOf(Rhythm rhythm) {
  switch (rhythm) {
    case Physical: return {RunState.PhysicalPhase, RunState.PhysicalClass, RunState.PhysicalChartPhase};
    case Emotional: return {RunState.EmotionalPhase, RunState.EmotionalClass, RunState.EmotionalChartPhase};
    default: return {RunState.IntellectualPhase, RunState.IntellectualClass, RunState.IntellectualChartPhase};
  }
}

// Each rhythm's period is the number of AdvancePhase steps from 0 back to 0,
// and it is the classical cycle's; ComputePhases writes each rhythm's own
// fields. Age 14103 (Sample, 1 July 1994) worked by hand: 14103 = 613 * 23 + 4
// = 503 * 28 + 19 = 427 * 33 + 12.
TEST(Rhythms, PeriodsAndFields) {
  for (int r = 0; r < RhythmCount; ++r) {
    const Rhythm rhythm = static_cast<Rhythm>(r);
    int32_t phase = AdvancePhase(rhythm, 0);
    int steps = 1;
    for (; phase != 0 && steps <= 40; ++steps) phase = AdvancePhase(rhythm, phase);
    EXPECT_EQ(steps, ClassicalPeriod[r]) << RhythmTable[r].Name;
  }
  ComputeChartFor({11, 20, 1955}, 7, 1994);
  ASSERT_EQ(RunState.DayCount, 14103);
  const int32_t phases[RhythmCount] = {4, 19, 12};
  for (int r = 0; r < RhythmCount; ++r) {
    const Fields fields = FieldsOf(static_cast<Rhythm>(r));
    EXPECT_EQ(fields.Phase, phases[r]) << RhythmTable[r].Name;
    EXPECT_EQ(fields.ChartPhase, phases[r]) << RhythmTable[r].Name;
    EXPECT_EQ(fields.Letter, ClassBySine(ClassicalPeriod[r], phases[r])) << RhythmTable[r].Name;
  }
  // AdvanceDay moves each rhythm's own fields and leaves the chart copies.
  AdvanceDay();
  for (int r = 0; r < RhythmCount; ++r) {
    const Fields fields = FieldsOf(static_cast<Rhythm>(r));
    EXPECT_EQ(fields.Phase, phases[r] + 1) << RhythmTable[r].Name;
    EXPECT_EQ(fields.Letter, ClassBySine(ClassicalPeriod[r], phases[r] + 1)) << RhythmTable[r].Name;
    EXPECT_EQ(fields.ChartPhase, phases[r]) << RhythmTable[r].Name;
  }
}

// Every phase of one whole period, walked from 0 with AdvancePhase: its
// class by the sine rule and its level from the median line.
TEST(Rhythms, OnePeriodFollowsTheCurve) {
  for (int r = 0; r < RhythmCount; ++r) {
    const Rhythm rhythm = static_cast<Rhythm>(r);
    SCOPED_TRACE(RhythmTable[r].Name);
    const int period = ClassicalPeriod[r];
    int32_t phase = 0;
    for (int32_t step = 0; step < period; ++step) {
      ASSERT_EQ(phase, step);
      const PhaseClass day = ClassifyPhase(rhythm, phase);
      EXPECT_EQ(day.Letter, ClassBySine(period, phase)) << "phase " << phase;
      EXPECT_EQ(day.Level, LevelOfClass(r, day.Letter)) << "phase " << phase;
      phase = AdvancePhase(rhythm, phase);
    }
    EXPECT_EQ(phase, 0);
  }
}

// Rows worked by hand from the levels: the median line is at 120 and the
// physical curve's classes stand 45 and 15 pixels from it; the emotional
// curve is one pixel higher, the intellectual one lower.
TEST(Rhythms, HandCheckedLevels) {
  const struct {
    Rhythm rhythm;
    int32_t phase;
    char letter;
    int16_t level;
  } rows[] = {
      {Physical, 0, '*', 120},  {Physical, 5, 'A', 75},      {Physical, 17, 'D', 165},
      {Physical, 22, 'C', 135}, {Emotional, 2, 'B', 104},    {Emotional, 14, '*', 119},
      {Emotional, 7, 'A', 74},  {Emotional, 21, 'D', 164},   {Intellectual, 16, '*', 121},
      {Intellectual, 8, 'A', 76}, {Intellectual, 30, 'C', 136}, {Intellectual, 25, 'D', 166},
  };
  for (const auto& row : rows) {
    const PhaseClass day = ClassifyPhase(row.rhythm, row.phase);
    EXPECT_EQ(day.Letter, row.letter) << RhythmTable[row.rhythm].Name << " " << row.phase;
    EXPECT_EQ(day.Level, row.level) << RhythmTable[row.rhythm].Name << " " << row.phase;
  }
}

TEST(Rhythms, PhasesOutsideThePeriodHaveNoClass) {
  for (int r = 0; r < RhythmCount; ++r) {
    const Rhythm rhythm = static_cast<Rhythm>(r);
    const int32_t period = ClassicalPeriod[r];
    for (int32_t phase : {-1, -(period - 1), period, period + 1}) {
      const PhaseClass day = ClassifyPhase(rhythm, phase);
      EXPECT_EQ(day.Letter, NoClass) << RhythmTable[r].Name << " " << phase;
      EXPECT_EQ(day.Level, 0) << RhythmTable[r].Name << " " << phase;
    }
  }
}

TEST(Rhythms, LastPhaseWrapsToZero) {
  for (int r = 0; r < RhythmCount; ++r) {
    const Rhythm rhythm = static_cast<Rhythm>(r);
    EXPECT_EQ(AdvancePhase(rhythm, ClassicalPeriod[r] - 1), 0);
    EXPECT_EQ(AdvancePhase(rhythm, ClassicalPeriod[r] - 2), ClassicalPeriod[r] - 1);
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
  int Day;
  Rhythm Which;
  int32_t Phase;
  char Letter;
};

struct PhaseCase {
  Date Birth;
  int32_t ChartMonth, ChartYear;
  int32_t Phases[RhythmCount];
  char Classes[RhythmCount];
  std::vector<LaterDay> Later;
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
    SCOPED_TRACE(testing::Message() << c.Birth.Month << " " << c.Birth.Day << " " << c.Birth.Year
                                    << " -> " << c.ChartMonth << " " << c.ChartYear);
    ComputeChartFor(c.Birth, c.ChartMonth, c.ChartYear);
    for (int r = 0; r < RhythmCount; ++r) {
      const Fields fields = FieldsOf(static_cast<Rhythm>(r));
      EXPECT_EQ(fields.Phase, c.Phases[r]);
      EXPECT_EQ(fields.ChartPhase, c.Phases[r]);
      EXPECT_EQ(fields.Letter, c.Classes[r]);
    }
    int day = 1;
    for (const LaterDay& later : c.Later) {
      for (; day < later.Day; ++day) AdvanceDay();
      EXPECT_EQ(FieldsOf(later.Which).Phase, later.Phase) << "day " << later.Day;
      EXPECT_EQ(FieldsOf(later.Which).Letter, later.Letter) << "day " << later.Day;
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
          const Fields fields = FieldsOf(rhythm);
          EXPECT_EQ(fields.Letter, ClassOfAge(r, RunState.DayCount)) << "age " << RunState.DayCount;
          if (RunState.DayCount >= 0) {
            EXPECT_EQ(fields.Phase, RunState.DayCount % ClassicalPeriod[r]) << "age " << RunState.DayCount;
          }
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
  for (int r = 0; r < RhythmCount; ++r) EXPECT_EQ(FieldsOf(static_cast<Rhythm>(r)).Letter, NoClass);

  // Born on the 31st of the chart month: age -30 on the 1st, physical phase 0 on day 8.
  ComputeChartFor({1, 31, 1990}, 1, 1990);
  ASSERT_EQ(RunState.DayCount, -30);
  for (int day = 1; day <= 30; ++day) {
    for (int r = 0; r < RhythmCount; ++r)
      EXPECT_EQ(FieldsOf(static_cast<Rhythm>(r)).Letter, NoClass) << "day " << day << " " << RhythmTable[r].Name;
    if (day == 8) {
      EXPECT_EQ(RunState.PhysicalPhase, 0);
    }
    AdvanceDay();
  }
  EXPECT_EQ(RunState.DayCount, 0);
  for (int r = 0; r < RhythmCount; ++r) {
    EXPECT_EQ(FieldsOf(static_cast<Rhythm>(r)).Phase, 0);
    EXPECT_EQ(FieldsOf(static_cast<Rhythm>(r)).Letter, '*');
  }
  AdvanceDay();
  for (int r = 0; r < RhythmCount; ++r) EXPECT_EQ(FieldsOf(static_cast<Rhythm>(r)).Letter, 'B');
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
  for (int r = 0; r < RhythmCount; ++r) EXPECT_EQ(FieldsOf(static_cast<Rhythm>(r)).Letter, birthday[r]);
  AdvanceDay();
  for (int r = 0; r < RhythmCount; ++r) EXPECT_EQ(FieldsOf(static_cast<Rhythm>(r)).Letter, nextDay[r]);
}

}  // namespace
