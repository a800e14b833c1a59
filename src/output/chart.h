// chart.h -- the chart screen on page 2, its table in words and its print
// question. Called by the chart loop (app/) once per chart, in this order.
#pragma once

#include <array>
#include <string>

#include "rhythm/rhythm.h"

// Each rhythm's class letter for each day of the chart month, in
// RhythmTable's order: a letter a day, NoClass before the birth date.
using ChartClasses = std::array<std::string, RhythmCount>;

// Draws the month's chart with the print question under it; gives the
// class letters the curves were drawn at.
ChartClasses DrawChart();
// Sends the chart as a table in words (DescribePage): for each day, each
// rhythm's class, the words of the report's letters.
void DescribeChart(const ChartClasses& classes);
// Reads the answer to the print question; true for "Y" or "y".
bool AskToPrint();
