// rhythm_rule.cpp -- the rhythms worked out a second way (see the header).
//
// The program classifies phases by tables. The rule here is the curve those
// tables sample, so a wrong entry shows as a disagreement. Worked by hand:
// physical phase 3, sin(2 pi 3/23) = 0.731: 'A'; phase 2, 0.520: 'B';
// phase 11, sin(2 pi 11/23) = 0.136: '*'; intellectual phase 4,
// sin(2 pi 4/33) = 0.690: 'B'; intellectual phase 1, 0.189: 'B'; emotional
// phase 14, sin(pi) = 0: '*'. These are the values nearest the two lines
// (0.690 and 0.731 about 0.7; 0.136 and 0.189 about 0.16): no phase of
// the three periods lies closer to either.
#include "support/rhythm_rule.h"

#include <cmath>
#include <numbers>

char ClassBySine(int period, int phase) {
  const double height = std::sin(2 * std::numbers::pi * phase / period);
  if (height > 0.7) return 'A';
  if (height > 0.16) return 'B';
  if (height >= -0.16) return '*';
  if (height >= -0.7) return 'C';
  return 'D';
}

char ClassOfAge(int rhythm, long age) {
  if (age < 0) return ' ';
  const int period = ClassicalPeriod[rhythm];
  return ClassBySine(period, static_cast<int>(age % period));
}

int LevelOfClass(int rhythm, char letter) {
  constexpr int Median = 120;
  constexpr int Offset[RhythmRuleCount] = {0, -1, +1};
  int fromMedian = 0;
  switch (letter) {
    case 'A': fromMedian = -45; break;
    case 'B': fromMedian = -15; break;
    case 'C': fromMedian = 15; break;
    case 'D': fromMedian = 45; break;
    case '*': break;
    default: return -1;  // no class: no level
  }
  return Median + fromMedian + Offset[rhythm];
}
