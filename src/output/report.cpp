// report.cpp -- the monthly report: the chart month as 66 or 67 lines of text
// on the printer channel. Walks RunState's day fields past the month's end.
#include "output/report.h"

#include "printer/printer.h"
#include "rhythm/rhythm.h"
#include "state/runstate.h"

namespace {

// Faithful: a report always fills the lines of a 31-day month; shorter
// months make up the difference with empty lines at the end.
constexpr int LongestMonth = 31;
constexpr int ClosingEmptyLines = 9;
constexpr int16_t Sunday = 6;

// Field widths of a day row; together 71 characters.
constexpr int WeekdayWidth = 11;
constexpr int MonthWidth = 10;
constexpr int DayWidth = 7;
constexpr int AgeWidth = 12;
constexpr int PhysicalWidth = 9;
constexpr int EmotionalWidth = 11;
constexpr int IntellectualWidth = 11;

void PrintEmptyLines(int count) {
  for (int i = 0; i < count; ++i) PrintLineEnd();
}

void PrintLine(const char* text) {
  PrintText(text);
  PrintLineEnd();
}

// Faithful: the report's fixed lines, blanks included, are the program's:
// "Calculated For" (the chart says "Calculated for") with two blanks before
// the date, the headings' "Intellect" and "Days Of Age", the footer's words.
void PrintHeader() {
  PrintEmptyLines(4);
  PrintLine("                             BIORHYTHM MONTHLY REPORT");
  PrintEmptyLines(2);
  PrintText("   Calculated For ");
  PrintText(RunState.PersonName);
  PrintText("  (");
  PrintInteger(RunState.SavedBirthMonth);
  PrintChar('/');
  PrintInteger(RunState.SavedBirthDay);
  PrintText("/");
  PrintInteger(RunState.SavedBirthYear);
  PrintChar(')');
  PrintLineEnd();
  PrintEmptyLines(2);
}

void PrintColumnHeadings() {
  PrintText("    ***** ");
  PrintInteger(RunState.ChartYear);
  PrintText(" *****               Days        ");
  PrintLine("    ***** Rhythms *****");
  PrintText("   Weekday      Month     Day     Of Age     Physical  ");
  PrintLine("Emotional  Intellect");
  PrintText("_______________________________________________________");
  PrintLine("_____________________");
  PrintEmptyLines(1);
}

// One day's row, in eight writes, each on its way to the printer at once:
// weekday, month, day and age, the three class letters, each right-aligned
// in its field, then the line end.
void PrintDayRow() {
  PrintText(RunState.WeekdayName, WeekdayWidth);
  PrintText(RunState.MonthName, MonthWidth);
  PrintInteger(RunState.DayNumber, DayWidth);
  PrintInteger(RunState.DayCount, AgeWidth);
  PrintChar(RunState.PhysicalClass, PhysicalWidth);
  PrintChar(RunState.EmotionalClass, EmotionalWidth);
  PrintChar(RunState.IntellectualClass, IntellectualWidth);
  PrintLineEnd();
}

void PrintDays() {
  for (RunState.DayNumber = 1; RunState.DayNumber <= RunState.DaysInMonth; ++RunState.DayNumber) {
    PrintDayRow();
    AdvanceDay();
    // Faithful: the week's break follows the Saturday row, the month's last
    // row too, and never precedes the first row: 66 or 67 lines in all.
    if (RunState.WeekdayIndex == Sunday) PrintEmptyLines(1);
  }
}

void PrintFooter() {
  PrintEmptyLines(1);
  PrintLine("     Remember, It's not the highs and lows that are most important.");
  PrintText("     The days when one or more rhythms are ");
  PrintChar('"');
  PrintText("crossing the median");
  PrintChar('"');
  PrintLine(" line");
  PrintLine("     that warrant using caution.");
  PrintEmptyLines(1);
  PrintLine("     On this chart, the median line is represented by the * mark.");
  PrintEmptyLines(1);
  PrintLine("     ************** THIS PROGRAM IS INTENDED TO BE USED FOR FUN **********");
  PrintEmptyLines(ClosingEmptyLines);
  PrintEmptyLines(LongestMonth - RunState.DaysInMonth);
}

}  // namespace

void PrintMonthlyReport() {
  PrinterBeginJob();
  PrintHeader();
  PrintColumnHeadings();
  PrintDays();
  PrintFooter();
  PrinterEndJob();
}
