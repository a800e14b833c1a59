// figures.cpp -- the bird and the two streaks of the title, and the drawing of
// such a table. Draws on the active page through graph.h; touches nothing else.
#include "title/figures.h"

#include <initializer_list>

#include "graphics/graph.h"

namespace {

FigureStep LineStep(int colour, std::initializer_list<FigurePoint> points) {
  return FigureStep{StepKind::Line, colour, 0, points};
}

FigureStep FillStep(int colour, FigurePoint seed, int border) {
  return FigureStep{StepKind::Fill, colour, border, {seed}};
}

}  // namespace

// Faithful: the figures' points, colours and steps are the program's, in its
// order, which matters: a fill is bounded only by its border colour, so the
// later lines cut across the earlier fills.
// A bird in flight facing left, drawn at x 370..520; the title moves it 71 to the right.
const std::vector<FigureStep> BirdSteps = {
    // The large wing: yellow with a red outer band.
    LineStep(2, {{500, 20},
                 {510, 40},
                 {510, 50},
                 {512, 60},
                 {508, 70},
                 {512, 80},
                 {514, 90},
                 {480, 85},
                 {460, 87},
                 {430, 80},
                 {420, 60},
                 {440, 55},
                 {460, 40},
                 {480, 27},
                 {500, 20}}),
    LineStep(2, {{480, 27}, {490, 50}, {494, 86}}),
    FillStep(4, {500, 75}, 2),
    FillStep(14, {450, 70}, 2),
    // Its ribs.
    LineStep(2, {{430, 80}, {512, 83}}),
    LineStep(2, {{429, 75}, {508, 70}}),
    LineStep(2, {{425, 70}, {455, 65}, {510, 52}}),
    LineStep(2, {{423, 66}, {455, 57}, {508, 37}}),
    // Below the wing: a red patch crossed by green strokes, and the body.
    LineStep(2, {{420, 60},
                 {400, 60},
                 {395, 70},
                 {395, 80},
                 {400, 90},
                 {410, 100},
                 {415, 90},
                 {425, 87},
                 {435, 90},
                 {446, 83}}),
    LineStep(2, {{435, 80}, {440, 86}}),
    LineStep(2, {{410, 60}, {422, 87}}),
    FillStep(10, {435, 86}, 2),
    FillStep(4, {400, 65}, 2),
    LineStep(2, {{396, 68}, {412, 67}}),
    LineStep(2, {{395, 74}, {414, 72}}),
    LineStep(2, {{395, 80}, {417, 78}}),
    LineStep(2, {{399, 87}, {420, 85}}),
    LineStep(2, {{404, 93}, {402, 104}, {435, 90}}),
    LineStep(2, {{402, 104}, {457, 87}}),
    LineStep(2, {{468, 86}, {469, 94}, {465, 99}, {455, 102}, {435, 101}, {432, 99}, {433, 96}}),
    LineStep(2, {{402, 104}, {409, 108}, {410, 100}, {418, 103}, {416, 105}, {421, 109}, {432, 98}}),
    FillStep(10, {403, 103}, 2),
    FillStep(10, {405, 105}, 2),
    FillStep(10, {420, 105}, 2),
    FillStep(10, {420, 95}, 2),
    FillStep(10, {447, 95}, 2),
    FillStep(10, {443, 88}, 2),
    // The small wing above the head, the head with its beak, the patch below it.
    LineStep(2, {{420, 60}, {410, 50}, {380, 22}, {377, 32}, {377, 42}, {377, 55}}),
    LineStep(2, {{400, 60}, {397, 56}, {406, 55}, {410, 50}, {395, 47}, {372, 57}, {377, 60}, {397, 56}}),
    LineStep(2, {{382, 60}, {384, 72}, {384, 90}, {397, 85}}),
    LineStep(2, {{389, 88}, {389, 72}, {387, 58}}),
    LineStep(2, {{384, 51}, {384, 35}, {387, 30}}),
    FillStep(10, {387, 55}, 2),
    FillStep(10, {409, 55}, 2),
    FillStep(4, {382, 25}, 2),
    FillStep(4, {387, 70}, 2),
    FillStep(14, {387, 35}, 2),
    FillStep(14, {392, 70}, 2),
    // The two eye marks, three short strokes each.
    LineStep(1, {{387, 50}, {390, 49}}),
    LineStep(1, {{388, 50}, {391, 49}}),
    LineStep(1, {{389, 50}, {392, 49}}),
    LineStep(1, {{395, 52}, {398, 51}}),
    LineStep(1, {{396, 52}, {399, 51}}),
    LineStep(1, {{397, 52}, {400, 51}}),
};

// Flame-like streaks running from upper right to lower left.
const std::vector<FigureStep> FirstStreakSteps = {
    LineStep(12, {{200, 0}, {190, 3}, {180, 3}, {170, 2}, {167, 6}, {190, 3}}),
    FillStep(12, {169, 4}, 12),
    LineStep(4, {{200, 1}, {190, 5}, {180, 7}, {160, 8}, {180, 8}, {150, 10}, {140, 12}}),
    LineStep(14, {{160, 11}, {155, 15}, {170, 11}, {160, 11}}),
    FillStep(14, {162, 12}, 14),
};

const std::vector<FigureStep> SecondStreakSteps = {
    LineStep(12, {{200, 1}, {190, 5}, {180, 7}, {160, 8}, {180, 8}, {150, 10}, {140, 12}}),
    LineStep(4, {{160, 11}, {155, 15}, {170, 11}, {160, 11}}),
    FillStep(4, {162, 12}, 4),
    LineStep(14, {{175, 2}, {145, 3}}),
    LineStep(14, {{175, 2}, {140, 5}}),
    LineStep(14, {{185, 1}, {135, 7}}),
};

void DrawFigure(const std::vector<FigureStep>& steps) {
  for (const FigureStep& step : steps) {
    if (step.Kind == StepKind::Fill) {
      SetFillStyle(SolidFill, step.Colour);
      FloodFill(step.Points[0].X, step.Points[0].Y, step.Border);
      continue;
    }
    SetColor(step.Colour);
    MoveTo(step.Points[0].X, step.Points[0].Y);
    for (std::size_t i = 1; i < step.Points.size(); ++i) LineTo(step.Points[i].X, step.Points[i].Y);
  }
}
