// device.h -- fixtures the unit and scenario tests share: an open graphics
// device, a whole file's bytes, the files under tests/data, and RunState
// filled for a chart month.
#pragma once

#include <cstdint>
#include <string>

// A fresh device (scripted display reset) with the driver and the Triplex
// font registered and EGA mode 0 open; fails the current test otherwise.
void OpenGraphicsDevice();
// Pixels of the active page not of colour 0 in the rectangle, corners
// included; and on the whole page.
int Lit(int x1, int y1, int x2, int y2);
int LitOnPage();
// The bytes of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// The path of a file under tests/data (expected reports, reviewed frames).
std::string TestDataPath(const std::string& name);

struct Date {
  int32_t Month, Day, Year;
};
// Runs the driver's sequence for a birth date and a chart month:
// SaveBirthDate, ComputeWeekdayBase, ResetDayCount, ComputeChartMonth,
// ComputePhases.
void ComputeChartFor(Date birth, int32_t month, int32_t year);
