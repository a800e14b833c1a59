// columns.cpp -- the window's sharp column plan and the rows sampled by it.
// Touches nothing but the memory it is given.
#include "window/columns.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace {

uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
  uint32_t redBlue = ((a & 0xFF00FFu) * (256 - weight) + (b & 0xFF00FFu) * weight) >> 8 & 0xFF00FFu;
  uint32_t green = ((a & 0x00FF00u) * (256 - weight) + (b & 0x00FF00u) * weight) >> 8 & 0x00FF00u;
  return 0xFF000000u | redBlue | green;
}

}  // namespace

// Sharp bilinear across, as a GPU would do it from the page widened by the
// whole factor h (nearest) and sampled linearly at the picture's width: only
// columns that straddle two page pixels blend. Rows are repeated whole
// (k x 200, nearest) when the page is drawn, so no row blurs.
std::vector<ColumnTap> PlanColumns(int width) {
  int h = (width + ScreenWidth - 1) / ScreenWidth;
  int wide = ScreenWidth * h;
  std::vector<ColumnTap> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    double u = std::max(0.0, (x + 0.5) * wide / width - 0.5);
    int left = std::min(static_cast<int>(u), wide - 1);
    int right = std::min(left + 1, wide - 1);
    int weight = left / h == right / h ? 0 : static_cast<int>((u - left) * 256 + 0.5);
    columns[static_cast<std::size_t>(x)] = {static_cast<uint16_t>(left / h), static_cast<uint16_t>(right / h),
                                            static_cast<uint16_t>(weight)};
  }
  return columns;
}

void ColourRow(const uint8_t* row, const std::vector<ColumnTap>& columns, const uint32_t colours[16],
               uint32_t* out) {
  for (const ColumnTap& tap : columns) {
    uint8_t a = row[tap.Left] & 15, b = row[tap.Right] & 15;
    *out++ = tap.Weight && a != b ? Blend(colours[a], colours[b], tap.Weight) : colours[a];
  }
}
