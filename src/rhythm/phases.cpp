// phases.cpp -- the three rhythms: phase of the day, its class letter, words and
// chart level by table, and the one-day walk. Touches only RunState's rhythm and day fields.
#include "rhythm/rhythm.h"

#include "platform/class_words.h"

const RhythmInfo RhythmTable[RhythmCount] = {
    {"Physical", 23, 2, &RunStateRecord::PhysicalPhase, &RunStateRecord::PhysicalClass,
     &RunStateRecord::PhysicalChartPhase},
    {"Emotional", 28, 4, &RunStateRecord::EmotionalPhase, &RunStateRecord::EmotionalClass,
     &RunStateRecord::EmotionalChartPhase},
    {"Intellectual", 33, 1, &RunStateRecord::IntellectualPhase, &RunStateRecord::IntellectualClass,
     &RunStateRecord::IntellectualChartPhase},
};

namespace {

// The class letter of every phase from 0 to period - 1, by the height of the
// sine at the phase, h = sin(2 pi phase / period):
//   A high              h > 0.7
//   B above the median  0.16 < h <= 0.7
//   * at the median     -0.16 <= h <= 0.16
//   C below it          -0.7 <= h < -0.16
//   D low               h < -0.7
// No phase of the three periods lies near a line (the nearest heights are
// 0.690 and 0.731 about 0.7, 0.136 and 0.189 about 0.16, and the same below
// the median), so which side a line itself falls on decides no letter.
const char* const PhaseClassTable[RhythmCount] = {
    "*BBAAAAAABB**CCDDDDDDCC",            // physical, 23 phases
    "*BBBAAAAAAABBB*CCCDDDDDDDCCC",       // emotional, 28
    "*BBBBAAAAAAAABBB**CCCDDDDDDDDCCCC",  // intellectual, 33
};

// Faithful: the emotional curve runs one pixel above the physical one and the
// intellectual one pixel below (74, 75, 76, not one common 75), so that equal
// classes stay apart on the chart. Chart level (y) of each class, in the
// order of ClassOrder.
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
  RunState.*info.Class = RunState.DayCount >= 0 ? ClassifyPhase(rhythm, RunState.*info.Phase).Letter : NoClass;
}

}  // namespace

PhaseClass ClassifyPhase(Rhythm rhythm, int32_t phase) {
  if (phase < 0 || phase >= RhythmTable[rhythm].Period) return {NoClass, 0};
  const char letter = PhaseClassTable[rhythm][phase];
  return {letter, ClassLevelTable[rhythm][ClassIndex(letter)]};
}

// The words are platform/class_words' table, which the terminal reads too.
const char* ClassWords(char letter) { return WordsOfClass(letter); }

int32_t AdvancePhase(Rhythm rhythm, int32_t phase) {
  int32_t next = phase + 1;
  if (next == RhythmTable[rhythm].Period) next = 0;
  return next;
}

void ComputePhases() {
  for (int r = 0; r < RhythmCount; ++r) {
    const Rhythm rhythm = static_cast<Rhythm>(r);
    const RhythmInfo& info = RhythmTable[rhythm];
    // Faithful: the truncating remainder, negative while the age is, counting
    // up to 0 (an age of -165 gives -4, -25 and 0).
    const int32_t phase = RunState.DayCount % info.Period;
    RunState.*info.Phase = phase;
    StoreClass(rhythm);
    RunState.*info.ChartPhase = static_cast<int16_t>(phase);
  }
}

void TakeChartMonth() {
  ComputeChartMonth();
  ComputePhases();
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
