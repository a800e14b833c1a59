// chart.cpp -- the chart screen on page 2: header, frame, day labels, legend,
// median line, the print question and the three curves; the curves described
// in words, as a table of the month's days; then the print question's answer.
// Touches RunState's pen, day number, chart phases and PrintAnswer.
#include "output/chart.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "graphics/graph.h"
#include "rhythm/rhythm.h"
#include "state/runstate.h"

namespace {

constexpr int ChartPage = 2;
constexpr int DayStep = 20;   // pixels per day
constexpr int CurveLeft = 5;  // x of the point before day 1
constexpr int MedianY = 120;
constexpr int FrameTop = 60;
constexpr int FrameBottom = 180;

constexpr int HeaderColour = 9;   // light blue
constexpr int MonthColour = 12;   // light red
constexpr int FrameColour = 15;   // white
constexpr int LabelColour = 14;   // yellow
constexpr int LegendColour = 13;  // light magenta
constexpr int MedianColour = 7;   // light grey
constexpr int QuestionColour = 15;

// Faithful: the chart's texts as the program drew them: the legend's uneven
// blanks ("Emotional=" has none before its "=") leave the gap each sample
// line stands in, "Intellect" is the intellectual curve, and the question
// keeps its capitals and its "!!".
const char* const OddDayLabels = "1    3    5    7    9   11   13   15   17   19   21   23   25   27";
const char* const EvenDayLabels = "2    4    6    8   10   12   14   16   18   20   22   24   26   28";
const char* const LegendText = "Physical =         Emotional=         Intellect =";
const char* const PrintQuestion = "    DO YOU WANT A PRINT OUT? (Y/N) - Make sure printer is turned on!!";

// The labels past day 28, by the month's length; empty: none.
struct ExtraLabels {
  int Days;
  const char* Odd;   // at (560, 38)
  const char* Even;  // at (580, 48)
};
const ExtraLabels ExtraLabelTable[] = {
    {28, "", ""},
    {29, "29", ""},
    {30, "29", "30"},
    {31, "29   31", "30"},
};

// Each legend sample stands in the gap after its word; in RhythmTable's order.
struct LegendSample {
  int X1, X2;
};
constexpr int LegendSampleY = 185;
const LegendSample LegendSampleTable[RhythmCount] = {{100, 135}, {252, 287}, {414, 449}};

int ChartRight() { return RunState.DaysInMonth * DayStep + CurveLeft; }

// The birth date as the header and the table write it: month/day/year.
std::string BirthDateText() {
  return std::to_string(RunState.SavedBirthMonth) + "/" + std::to_string(RunState.SavedBirthDay) + "/" +
         std::to_string(RunState.SavedBirthYear);
}

void DrawHeader() {
  SetColor(HeaderColour);
  // Faithful: "Calculated for" (the report says "Calculated For"), five
  // blanks before the date, the line cut at 255 characters; a character
  // whose cell does not lie wholly on the screen is not drawn, so a long
  // name shows only its first part.
  OutTextXY(150, 15, CutText("Calculated for " + RunState.PersonName + "     (" + BirthDateText() + ")"));
  SetColor(MonthColour);
  OutTextXY(250, 27, RunState.MonthName);
  OutTextXY(320, 27, std::to_string(RunState.ChartYear));
}

void DrawDayLabels() {
  SetColor(LabelColour);
  OutTextXY(10, 38, OddDayLabels);
  OutTextXY(30, 48, EvenDayLabels);
  for (const ExtraLabels& extra : ExtraLabelTable) {
    if (extra.Days != RunState.DaysInMonth) continue;
    if (*extra.Odd) OutTextXY(560, 38, extra.Odd);
    if (*extra.Even) OutTextXY(580, 48, extra.Even);
  }
}

void DrawLegend() {
  SetColor(LegendColour);
  OutTextXY(10, 182, LegendText);
  for (int r = 0; r < RhythmCount; ++r) {
    SetColor(RhythmTable[r].Colour);
    Line(LegendSampleTable[r].X1, LegendSampleY, LegendSampleTable[r].X2, LegendSampleY);
  }
}

// Faithful: the frame ends one pixel right of the curves' last point (at x
// 566 to 626 for 28 to 31 days); the median line ends at that point.
void DrawFrame() {
  SetColor(FrameColour);
  Rectangle(CurveLeft - 1, FrameTop, ChartRight() + 1, FrameBottom);
}

void DrawMedian() {
  SetLineStyle(DashedLn, 0, NormWidth);
  SetColor(MedianColour);
  Line(CurveLeft, MedianY, ChartRight(), MedianY);
}

// One day's segment, from the pen to the next day's x at this day's level,
// whose class letter it returns. A curve begins with a horizontal segment:
// there is no earlier level.
char DrawSegment(Rhythm rhythm, int16_t& phase, bool firstOfCurve) {
  const PhaseClass day = ClassifyPhase(rhythm, phase);
  RunState.PenY = day.Level;
  if (firstOfCurve) MoveTo(RunState.PenX, RunState.PenY);
  phase = static_cast<int16_t>(AdvancePhase(rhythm, phase));
  // Faithful: style and colour are set again before every segment, and so
  // the curves leave the solid style that the next chart's frame is drawn in.
  SetLineStyle(SolidLn, 0, 0);
  SetColor(RhythmTable[rhythm].Colour);
  LineTo(RunState.PenX + DayStep, RunState.PenY);
  return day.Letter;
}

// A day before the birth date has no biorhythm and gets no segment, so a
// curve begins on the 1st or on the birthday. The phase walks every day.
// classes gets each day's letter (NoClass before birth).
void DrawCurve(Rhythm rhythm, std::string& classes) {
  int16_t& phase = RunState.*RhythmTable[rhythm].ChartPhase;
  RunState.PenX = static_cast<int16_t>(CurveLeft);
  for (RunState.DayNumber = 1; RunState.DayNumber <= RunState.DaysInMonth; ++RunState.DayNumber) {
    const int32_t age = RunState.DayCount + RunState.DayNumber - 1;
    if (age >= 0) {
      classes.push_back(DrawSegment(rhythm, phase, RunState.DayNumber == 1 || age == 0));
    } else {
      classes.push_back(NoClass);
      phase = static_cast<int16_t>(AdvancePhase(rhythm, phase));
    }
    RunState.PenX = static_cast<int16_t>(RunState.PenX + DayStep);
  }
  // A month wholly before the birth date draws nothing, yet the chart must
  // still leave the solid style (and the curve's colour) it leaves after
  // drawn curves: the next chart's frame and legend rely on the solid style.
  if (RunState.DayCount + RunState.DaysInMonth - 1 < 0) {
    SetLineStyle(SolidLn, 0, 0);
    SetColor(RhythmTable[rhythm].Colour);
  }
}

}  // namespace

ChartClasses DrawChart() {
  SetVisualPage(ChartPage);
  SetActivePage(ChartPage);
  ClearDevice();
  SetBkColor(0);
  DrawHeader();
  DrawFrame();
  DrawDayLabels();
  DrawLegend();
  DrawMedian();
  SetColor(QuestionColour);
  OutTextXY(5, 192, PrintQuestion);
  ChartClasses classes;
  for (int r = 0; r < RhythmCount; ++r) DrawCurve(static_cast<Rhythm>(r), classes[r]);
  return classes;
}

void DescribeChart(const ChartClasses& classes) {
  std::vector<std::string> headings{"Day"};
  for (const RhythmInfo& rhythm : RhythmTable) headings.push_back(rhythm.Name);
  std::vector<std::vector<std::string>> rows;
  for (int day = 1; day <= RunState.DaysInMonth; ++day) {
    std::vector<std::string> row{std::to_string(day)};
    for (const std::string& letters : classes) row.push_back(ClassWords(letters[day - 1]));
    rows.push_back(row);
  }
  DescribePage("Biorhythm of " + RunState.PersonName + ", born " + BirthDateText() + ", for " + RunState.MonthName +
                   " " + std::to_string(RunState.ChartYear),
               headings, rows);
}

bool AskToPrint() {
  // Faithful: the answer's echo goes to page 0, out of sight; the rest of its
  // line is dropped, and an empty answer drops the line after it too.
  RunState.PrintAnswer = ReadChar();
  ReadLineEnd();
  return UpCase(RunState.PrintAnswer) == 'Y';
}
