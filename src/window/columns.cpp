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

// Sharp bilinear across, as a GPU would do it from the page widened by a
// whole factor (nearest) and sampled linearly at the picture's width: only
// columns that straddle two page pixels blend. Rows are repeated whole
// (k x 200, nearest) when the page is drawn, so no row blurs.
std::vector<ColumnTap> PlanColumns(int width) {
  int widening = (width + ScreenWidth - 1) / ScreenWidth;  // whole page columns per wide column
  int wideWidth = ScreenWidth * widening;
  std::vector<ColumnTap> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    // The picture column's centre on the widened page, in wide columns.
    double sourceColumn = std::max(0.0, (x + 0.5) * wideWidth / width - 0.5);
    int leftWide = std::min(static_cast<int>(sourceColumn), wideWidth - 1);
    int rightWide = std::min(leftWide + 1, wideWidth - 1);
    int leftPage = leftWide / widening, rightPage = rightWide / widening;
    int weight = leftPage == rightPage ? 0 : static_cast<int>((sourceColumn - leftWide) * 256 + 0.5);
    columns[static_cast<std::size_t>(x)] = {static_cast<uint16_t>(leftPage), static_cast<uint16_t>(rightPage),
                                            static_cast<uint16_t>(weight)};
  }
  return columns;
}

void ColourRow(const uint8_t* row, const std::vector<ColumnTap>& columns, const uint32_t colours[16], uint32_t* out) {
  for (const ColumnTap& tap : columns) {
    uint8_t a = row[tap.Left] & 15, b = row[tap.Right] & 15;
    *out++ = tap.Weight && a != b ? Blend(colours[a], colours[b], tap.Weight) : colours[a];
  }
}
