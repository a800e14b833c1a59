// phases.cpp -- the three rhythms: phase of the day, its class letter and chart
// level by table, and the one-day walk. Touches only RunState's rhythm and day fields.
#include "rhythm/rhythm.h"

const RhythmInfo RhythmTable[RhythmCount] = {
    {"Physical", 23, 2, &RunStateRecord::PhysicalPhase, &RunStateRecord::PhysicalClass,
     &RunStateRecord::PhysicalChartPhase},
    {"Emotional", 28, 4, &RunStateRecord::EmotionalPhase, &RunStateRecord::EmotionalClass,
     &RunStateRecord::EmotionalChartPhase},
    {"Intellectual", 33, 1, &RunStateRecord::IntellectualPhase, &RunStateRecord::IntellectualClass,
     &RunStateRecord::IntellectualChartPhase},
};

namespace {

// The class letter of every phase from 0 to period - 1: A high, B above the
// median, * at the median, C below it, D low.
const char* const PhaseClassTable[RhythmCount] = {
    "*BBAAAAAABB**CCDDDDDDCC",            // physical, 23 phases
    "*BBBAAAAAAABBB*CCCDDDDDDDCCC",       // emotional, 28
    "*BBBBAAAAAAAABBB**CCCDDDDDDDDCCCC",  // intellectual, 33
};

// Chart level (y) of each class, in the order of ClassOrder. The emotional
// curve runs one pixel above the physical one and the intellectual one pixel
// below, so that equal classes stay apart on the chart.
constexpr char ClassOrder[] = "AB*CD";
constexpr int ClassCount = 5;
constexpr int16_t ClassLevelTable[RhythmCount][ClassCount] = {
    {75, 105, 120, 135, 165},  // physical
    {74, 104, 119, 134, 164},  // emotional
    {76, 106, 121, 136, 166},  // intellectual
};

int ClassIndex(char letter) {
  int index = 0;
  while (ClassOrder[index] != letter) ++index;
  return index;
}

// A day before the birth date has no biorhythm, whatever its phase: the
// phase of a negative age reaches 0 before the age does.
void StoreClass(Rhythm rhythm) {
  const RhythmInfo& info = RhythmTable[rhythm];
  char letter = NoClass;
  int16_t level = 0;
  if (RunState.DayCount >= 0) ClassifyPhase(rhythm, RunState.*info.Phase, letter, level);
  RunState.*info.Class = letter;
}

}  // namespace

bool ClassifyPhase(Rhythm rhythm, int32_t phase, char& letter, int16_t& level) {
  if (phase < 0 || phase >= RhythmTable[rhythm].Period) return false;
  letter = PhaseClassTable[rhythm][phase];
  level = ClassLevelTable[rhythm][ClassIndex(letter)];
  return true;
}

int32_t AdvancePhase(Rhythm rhythm, int32_t phase) {
  int32_t next = phase + 1;
  if (next == RhythmTable[rhythm].Period) next = 0;
  return next;
}

void ComputePhases() {
  for (int r = 0; r < RhythmCount; ++r) {
    const Rhythm rhythm = static_cast<Rhythm>(r);
    const RhythmInfo& info = RhythmTable[rhythm];
    // Truncating remainder: negative while the age is, counting up to 0.
    const int32_t phase = RunState.DayCount % info.Period;
    RunState.*info.Phase = phase;
    StoreClass(rhythm);
    RunState.*info.ChartPhase = static_cast<int16_t>(phase);
  }
}

void AdvanceDay() {
  RunState.DayCount += 1;
  AdvanceWeekday();
  for (int r = 0; r < RhythmCount; ++r) {
    const Rhythm rhythm = static_cast<Rhythm>(r);
    const RhythmInfo& info = RhythmTable[rhythm];
    RunState.*info.Phase = AdvancePhase(rhythm, RunState.*info.Phase);
    StoreClass(rhythm);
  }
}
