// program.cpp -- start-up, the chart loop and its closing question.
// Owns RunState for the whole run; reaches the machine only through graph.h,
// console.h and printer.h.
#include "app/program.h"

#include "console/console.h"
#include "dialogs/dialogs.h"
#include "graphics/graph.h"
#include "output/chart.h"
#include "output/report.h"
#include "printer/printer.h"
#include "rhythm/rhythm.h"
#include "state/runstate.h"
#include "title/title.h"

namespace {

// Faithful: the stroked fonts held inside the program, in their order of
// registration. The label only ever appears in the failure message of its
// registration; "SanSerif" is spelt as the program always spelt it.
struct FontEntry {
  const unsigned char* Data;
  const char* Label;
};
const FontEntry FontTable[] = {
    {GothicFontData, "Gothic"},
    {SansSerifFontData, "SanSerif"},
    {SmallFontData, "Small"},
    {TriplexFontData, "Triplex"},
};

constexpr int QuestionColour = 14;  // yellow
constexpr int WarningColour = 12;   // light red
// Faithful: the closing question, its blanks included.
const char* const AnotherQuestion = "Would you like another?  (Y/N)  ";
const char* const PrinterNotReadyLine = "Printer not ready: the report was not printed completely.";

void RegisterResources() {
  // Faithful: a driver that will not register leaves nothing worth saying:
  // the program ends silently, with exit code 1.
  if (RegisterBGIdriver(EgaVgaDriverData) < 0) Halt(1);
  for (const FontEntry& font : FontTable)
    if (RegisterBGIfont(font.Data) < 0) Abort(font.Label);
}

// Faithful: EGA, EGA64 and VGA all run as EGA's 640 x 200 mode with its four
// pages; anything else is passed on as detected.
void ChooseMode() {
  DetectGraph(RunState.GraphDriver, RunState.GraphMode);
  int16_t driver = RunState.GraphDriver;
  if (driver == VgaDriver || driver == EgaDriver || driver == Ega64Driver) {
    RunState.GraphDriver = EgaDriver;
    RunState.GraphMode = EgaLoMode;
  }
}

[[noreturn]] void GraphicsFailed() {
  WriteConsoleLine("Graphics error: " + GraphErrorMsg(RunState.GraphErrorCode));
  WriteConsoleLine("Program Aborted...");
  Halt(1);
}

void OpenGraphics() {
  InitGraph(RunState.GraphDriver, RunState.GraphMode, "");
  // Checked here and not only after SetGraphMode: once InitGraph has failed,
  // the mode query fails too and its "invalid mode" would hide the real cause
  // (no display, a missing driver file) from the user.
  RunState.GraphErrorCode = GraphResult();
  if (RunState.GraphErrorCode != grOk) GraphicsFailed();
  // Faithful: the mode just opened is set once more, all pages blank again,
  // and its result read, as the program always did.
  SetGraphMode(GetGraphMode());
  RunState.GraphErrorCode = GraphResult();
  if (RunState.GraphErrorCode != grOk) GraphicsFailed();
}

void StartUp() {
  InitGraphState();
  InitConsole();
  InitPrinter();
  RegisterResources();
  ChooseMode();
  OpenGraphics();
}

// The closing question on the cleared chart page. A report that lost lines
// says so under the question, where it is seen while the question waits.
// Faithful: the question at row 40, its answer echoed out of sight on page
// 0 and read as the print question's is (an empty answer takes the next line
// too); only a first character N or n ends the program. The printer's line
// keeps its fixed row, 60.
void AskForAnother(bool reportRan) {
  ClearDevice();
  SetColor(QuestionColour);
  OutTextXY(0, 40, AnotherQuestion);
  if (reportRan && PrinterFailed()) {
    SetColor(WarningColour);
    OutTextXY(0, 60, PrinterNotReadyLine);
    SetColor(QuestionColour);
  }
  RunState.Answer = ReadChar();
  ReadLineEnd();
  if (UpCase(RunState.Answer) == 'N') {
    CloseGraph();
    Halt(0);
  }
}

// One chart: every pass asks for everything again; nothing is carried over.
// The order matters: each step reads what the ones before it wrote, and the
// chart is drawn before the report because the report walks the day fields
// (DayCount, the phases and classes, the weekday) on past the month's end,
// while the chart walks only its own copies of the phases.
void ChartPass() {
  EnterName();
  EnterBirthDate();
  TakeBirthDate();
  EnterChartMonth();
  TakeChartMonth();
  const ChartClasses classes = DrawChart();
  DescribeChart(classes);
  const bool reportWanted = AskToPrint();
  if (reportWanted) PrintMonthlyReport();
  AskForAnother(reportWanted);
}

}  // namespace

void RunProgram() {
  StartUp();
  ShowTitle();
  for (;;) ChartPass();
}

void Abort(const std::string& label) {
  WriteConsoleLine(label + ": " + GraphErrorMsg(GraphResult()));
  Halt(1);
}
