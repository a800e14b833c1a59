// font_sheet.cpp -- draws the built-in 8 x 8 font's 256 codes as a sheet, 16
// to a row, each pixel in the window's shape (2.4 times as tall as wide; 5 x 12,
// three times the first window's), to look at the glyphs side by side. Writes
// one PNG; touches nothing else.
// Usage: font_sheet OUT.png
#include <cstdio>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/png.h"

namespace {

constexpr int PixelWidth = 5, PixelHeight = 12;  // one screen pixel on the sheet
constexpr int Cell = 10;                         // screen pixels per glyph, gap included
constexpr int PerRow = 16;
constexpr uint8_t Ink = 7, Paper = 0, Gap = 1;   // light grey on black, blue gaps

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: font_sheet OUT.png\n");
    return 2;
  }
  const int width = PerRow * Cell * PixelWidth, height = 256 / PerRow * Cell * PixelHeight;
  std::vector<uint8_t> sheet(static_cast<std::size_t>(width * height), Gap);
  for (int code = 0; code < 256; ++code) {
    const uint8_t* rows = GlyphRows(static_cast<unsigned char>(code));
    int left = (code % PerRow) * Cell + 1, top = (code / PerRow) * Cell + 1;
    for (int y = 0; y < 8 * PixelHeight; ++y)
      for (int x = 0; x < 8 * PixelWidth; ++x) {
        bool lit = rows[y / PixelHeight] & (0x80 >> (x / PixelWidth));
        int sx = left * PixelWidth + x, sy = top * PixelHeight + y;
        sheet[static_cast<std::size_t>(sy * width + sx)] = lit ? Ink : Paper;
      }
  }
  return WriteIndexedPng(argv[1], sheet.data(), width, height) ? 0 : 1;
}
