// figures.h -- the title's three figures as tables of drawing steps.
// Used by the title sequence (title.cpp) only.
#pragma once

#include <vector>

enum class StepKind { Line, Fill };

struct FigurePoint {
  int X;
  int Y;
};

// Line: a polyline in Colour through Points (MoveTo the first, LineTo the rest).
// Fill: a solid fill in Colour from the seed Points[0], bounded by Border.
struct FigureStep {
  StepKind Kind;
  int Colour;
  int Border;
  std::vector<FigurePoint> Points;
};

extern const std::vector<FigureStep> BirdSteps;
extern const std::vector<FigureStep> FirstStreakSteps;
extern const std::vector<FigureStep> SecondStreakSteps;

// Draws the steps on the active page in table order: a fill is bounded only
// by its border colour, so later lines must cut across earlier fills.
void DrawFigure(const std::vector<FigureStep>& steps);
