// columns.h -- the window's sharp column plan: each picture column is its page
// column, or a blend of two at their shared edge. Pure CPU code, no SDL.
// Called by display_sdl.cpp.
#pragma once

#include <cstdint>
#include <vector>

// One column of the picture's rows: the page columns it samples, and the
// share of the right one in 256ths (0 where both are one page pixel).
struct ColumnTap {
  uint16_t Left;
  uint16_t Right;
  uint16_t Weight;
};

// The plan of a picture this many columns wide (at least 1), made from the
// 640 page columns.
std::vector<ColumnTap> PlanColumns(int width);
// One page row (palette indices) as a picture row of columns.size() pixels
// in colour; colours maps a palette index to 0xAARRGGBB.
void ColourRow(const uint8_t* row, const std::vector<ColumnTap>& columns, const uint32_t colours[16], uint32_t* out);
