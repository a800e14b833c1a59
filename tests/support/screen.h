// screen.h -- reading what a page or frame shows, for the unit and scenario
// tests: 8 x 8 text cells, console rows, the closing question's page, frames
// compared pixel for pixel, the reviewed frames under tests/data, and the
// names of parameterised cases.
#pragma once

#include <string>
#include <string_view>

#include "support/frames.h"

// True when the 8 x 8 cell with its top-left corner at (x, y) shows exactly
// ch's glyph in colour over background, every pixel of the cell.
bool CellShows(const Frame& frame, int x, int y, unsigned char ch, int colour, int background = 0);
// The text of n cells from (x, y), each a printable character (code page
// 437, 32..254) in colour on black; '?' for a cell that shows none.
std::string TextAt(const Frame& frame, int x, int y, int n, int colour);
// n cells of the console grid in the echo's colour, from column and row
// (counted from 1).
std::string ConsoleText(const Frame& frame, int column, int row, int n);
// A whole console row, trailing blanks dropped.
std::string ConsoleRow(const Frame& frame, int row);

// The closing question's page: the question at (0, 40) in yellow, and the
// printer's message below it at (0, 60) in light red when a report failed.
inline constexpr std::string_view ClosingQuestion = "Would you like another?  (Y/N)  ";
inline constexpr std::string_view PrinterMessage = "Printer not ready: the report was not printed completely.";
bool ShowsClosingQuestion(const Frame& frame);
bool ShowsPrinterMessage(const Frame& frame);

// Where two frames differ, as "(x,y) got g want w; " for the first few
// pixels and a count; empty when they are equal.
std::string Differences(const Frame& actual, const Frame& expected);
// A frame someone has looked at and found right, from tests/data.
Frame ReviewedFrame(const std::string& name);

// A test name from a case's description: letters and digits kept, anything
// else '_'. For INSTANTIATE_TEST_SUITE_P: [](const auto& c) { return TestName(c.param.name); }.
std::string TestName(const std::string& description);
