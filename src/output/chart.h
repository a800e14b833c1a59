// chart.h -- the chart screen on page 2 and its print question.
// Called by the chart loop (app/) once per chart.
#pragma once

// Draws the month's chart and asks whether to print; true for "Y" or "y".
bool DrawChart();
