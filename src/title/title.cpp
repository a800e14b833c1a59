// title.cpp -- the title sequence: figures composed on hidden page 1, saved as
// images, then shown one after another with the credits and the title.
// Draws through graph.h, waits and reads through console.h; nothing else.
#include "title/title.h"

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "graphics/graph.h"
#include "title/figures.h"

namespace {

// The saved figures: obtained while the title is composed, released when it ends.
void* BirdImage = nullptr;
void* StreakImage1 = nullptr;
void* StreakImage2 = nullptr;

struct TitleFigure {
  const char* Name;  // where a failed allocation is reported
  const std::vector<FigureStep>* Steps;
  int X1, Y1, X2, Y2;  // the rectangle saved, black around the figure included
  int PutX, PutY;      // where the saved image lands on the title page
  int PauseMs;         // the wait after it appears
  void** Image;
};

// Faithful: the figures' rectangles, landing places and pauses are the
// program's, in the order they are composed and shown. The bird lands 71
// pixels right of where it was drawn; the streaks trail down and left from it
// towards the title. The title is the picture users know the program by, and
// its 8 s (these pauses and TitleHoldMs) is what one typing ahead waits
// through: each rectangle lands whole, black margins and all, so a changed
// one or another order changes the picture, and another pause moves every
// later moment of a run.
const TitleFigure TitleFigures[] = {
    {"BirdImage", &BirdSteps, 370, 15, 520, 110, 441, 15, 3000, &BirdImage},
    {"StreakImage1", &FirstStreakSteps, 140, 0, 200, 15, 380, 60, 1000, &StreakImage1},
    {"StreakImage2", &SecondStreakSteps, 134, 1, 200, 16, 320, 75, 1000, &StreakImage2},
};

constexpr int CreditColour = 9;  // light blue
const char* const CreditLines[] = {"Biorhythm charting", "for body, mood and mind", "by the Orvenal team"};
const char* const VersionLabel = BIORHYTHM_VERSION_LABEL;
constexpr int TitleColour = 4;  // red
constexpr int PenColour = 14;   // yellow: what the chart loop expects to find
constexpr int TitleFontSize = 2;
constexpr int TitleHoldMs = 3000;

// Faithful: without memory for an image the title cannot be shown, and the
// run ends as the program's did: "Runtime error 203 at ShowTitle:" and the
// image's name, exit code 203. The buffer is in exactly the size the device
// asks for.
void* ObtainImageBuffer(const TitleFigure& figure) {
  void* buffer = std::malloc(ImageSize(figure.X1, figure.Y1, figure.X2, figure.Y2));
  if (buffer == nullptr) {
    WriteConsoleLine(std::string("Runtime error 203 at ShowTitle:") + figure.Name + ".");
    Halt(203);
  }
  return buffer;
}

// Frees a figure's image; nothing to do when it has none.
void ReleaseImage(const TitleFigure& figure) {
  std::free(*figure.Image);
  *figure.Image = nullptr;
}

void ComposeFigure(const TitleFigure& figure) {
  DrawFigure(*figure.Steps);
  // An image left by a title that a break cut short. Only a process that goes
  // on after a break composes the title again: the fuzzer, whose break ends
  // one run, not the process. The program itself ends at a break.
  ReleaseImage(figure);
  *figure.Image = ObtainImageBuffer(figure);
  GetImage(figure.X1, figure.Y1, figure.X2, figure.Y2, *figure.Image);
  ClearDevice();
}

// Still in the state SetGraphMode left: the built-in font at size 1.
void WriteCredits() {
  SetColor(CreditColour);
  int y = 150;
  for (const char* line : CreditLines) {
    OutTextXY(50, y, line);
    y += 12;
  }
  OutTextXY(240, 174, VersionLabel);
}

void WriteTitle() {
  SetColor(TitleColour);
  SetTextStyle(TriplexFont, HorizDir, TitleFontSize);
  OutTextXY(125, 85, "Orvenal");
  SetColor(PenColour);
  SetTextStyle(DefaultFont, HorizDir, 0);
}

}  // namespace

void ShowTitle() {
  // Compose on page 1 while the blank page 0 is shown.
  SetVisualPage(0);
  SetActivePage(1);
  for (const TitleFigure& figure : TitleFigures) ComposeFigure(figure);
  WriteCredits();
  SetVisualPage(1);
  for (const TitleFigure& figure : TitleFigures) {
    PutImage(figure.PutX, figure.PutY, *figure.Image, NormalPut);
    Delay(figure.PauseMs);
  }
  for (const TitleFigure& figure : TitleFigures) ReleaseImage(figure);
  WriteTitle();
  Delay(TitleHoldMs);
  // Faithful: a whole line, possibly typed during the pauses, ends the title,
  // and only once the title is complete; its text is not used.
  ReadLineEnd();
}
