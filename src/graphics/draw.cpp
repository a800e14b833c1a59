// draw.cpp -- the graphics device's drawing: lines, flood fill, images and
// text on the active page, in the drawing state of the device record.
// Touches only the pages and the pending result (device.cpp owns the rest),
// and hands the texts it draws to the display seam as text.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "graphics/device.h"
#include "graphics/graph.h"
#include "graphics/strokefont.h"
#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/framebuffer.h"

namespace {

// Wide enough for any int coordinate with an offset added.
bool OnScreen(int64_t x, int64_t y) { return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight; }

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------

// Faithful: a styled line's pattern starts afresh at its first end point, for
// every line, so a dashed line opens with its 3 pixels off.
// A one-pixel line: Bresenham's, one pixel per step along the longer axis.
// At step i the other coordinate is i * dy / dx rounded, a half away from
// the first end point: floor((2 i dy + dx) / 2 dx). Pixel i is lit when bit
// i of the pattern (from the top, repeating every 16) is set. Only the steps
// whose x is on the screen are walked, so far-off end points cost nothing.
void PatternLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t pattern, uint8_t colour) {
  // Walked as a shallow line: a steep one has x and y swapped until plotted.
  bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
  if (steep) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  int64_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  int64_t sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
  int64_t width = steep ? ScreenHeight : ScreenWidth;
  // The clip: the first and last steps with x on the screen.
  int64_t first = std::max<int64_t>(0, sx > 0 ? -x1 : x1 - (width - 1));
  int64_t last = std::min<int64_t>(dx, sx > 0 ? width - 1 - x1 : x1);
  if (first > last) return;
  // y and the error at the first step. first is at most 2^31 (x1 is an int)
  // and dx, dy below 2^32, so 2 first dy + dx stays below 2^64.
  uint64_t twice = 2 * static_cast<uint64_t>(first) * static_cast<uint64_t>(dy) + static_cast<uint64_t>(dx);
  uint64_t denominator = 2 * static_cast<uint64_t>(std::max<int64_t>(dx, 1));
  int64_t x = x1 + sx * first, y = y1 + sy * static_cast<int64_t>(twice / denominator);
  int64_t error = static_cast<int64_t>(twice % denominator) - static_cast<int64_t>(denominator);
  uint8_t* page = ActivePage();
  for (int64_t i = first; i <= last; ++i) {
    int64_t px = steep ? y : x, py = steep ? x : y;
    if ((pattern & (0x8000u >> (i & 15))) && OnScreen(px, py)) page[py * ScreenWidth + px] = colour;
    x += sx;
    error += 2 * dy;
    if (error >= 0) {
      y += sy;
      error -= static_cast<int64_t>(denominator);
    }
  }
}

// A line in the current style, colour and thickness: a thick one is three
// lines side by side across its longer axis.
void StyledLine(int x1, int y1, int x2, int y2) {
  const DrawingState& draw = Device.Draw;
  if (draw.Thickness != ThickWidth) {
    PatternLine(x1, y1, x2, y2, draw.LinePattern, draw.Colour);
    return;
  }
  bool shallow = std::abs(int64_t{x2} - x1) >= std::abs(int64_t{y2} - y1);
  for (int64_t offset = -1; offset <= 1; ++offset) {
    if (shallow) PatternLine(x1, y1 + offset, x2, y2 + offset, draw.LinePattern, draw.Colour);
    else PatternLine(x1 + offset, y1, x2 + offset, y2, draw.LinePattern, draw.Colour);
  }
}

// ---------------------------------------------------------------------------
// Fill
// ---------------------------------------------------------------------------

// A fill first marks its spans with a byte no colour uses, so that pixels
// already of the fill colour still count as unvisited ground; the recorded
// spans get the fill colour at the end. A marked span always reaches the
// walls, so an open pixel never has a marked pixel beside it in its row.
constexpr uint8_t FillMark = 0xFF;

struct Span {
  int Offset;  // of its left end in the page
  int Length;
};

// Row y to be searched over [xl, xr]; row y - dy, beside it, is done there.
struct Seed {
  int Y, Xl, Xr, Dy;
};

// The first open pixel (neither wall nor marked) in [x, end), or end.
int SeekOpen(const uint8_t* row, int x, int end, uint8_t border) {
  while (x < end && (row[x] == border || row[x] == FillMark)) ++x;
  return x;
}

// Marks the open run of row that contains x, out to the walls; returns its
// ends. std::find, not a loop of our own: a full-page fill is about 12 page
// passes with it, and 20 or more with the loop (bench/graph_bench.cpp).
std::pair<int, int> MarkRun(uint8_t* row, int x, uint8_t border) {
  uint8_t* left = std::find(std::make_reverse_iterator(row + x), std::make_reverse_iterator(row), border).base();
  uint8_t* right = std::find(row + x, row + ScreenWidth, border);
  std::fill(left, right, FillMark);
  return {static_cast<int>(left - row), static_cast<int>(right - row) - 1};
}

void Push(std::vector<Seed>& stack, int y, int xl, int xr, int dy) {
  if (y >= 0 && y < ScreenHeight && xl <= xr) stack.push_back({y, xl, xr, dy});
}

// Segment scanline fill: each open run found under a done span is marked
// to its walls; the row beyond it is searched under the whole run, the row
// back only where the run reaches past the span it was found under.
void ScanlineFill(int x, int y, uint8_t border, uint8_t fill) {
  // Kept from fill to fill, cleared at each start: the chart's and title's
  // fills then allocate nothing after the first (the full-page fill's
  // benchmark figure). The device is single-threaded, as the program is.
  static std::vector<Seed> stack;
  static std::vector<Span> spans;
  uint8_t* page = ActivePage();
  stack.clear();
  spans.clear();
  Push(stack, y - 1, x, x, -1);
  Push(stack, y, x, x, 1);
  while (!stack.empty()) {
    Seed seed = stack.back();
    stack.pop_back();
    uint8_t* row = page + seed.Y * ScreenWidth;
    for (int at = SeekOpen(row, seed.Xl, seed.Xr + 1, border); at <= seed.Xr;
         at = SeekOpen(row, at, seed.Xr + 1, border)) {
      auto [left, right] = MarkRun(row, at, border);
      spans.push_back({seed.Y * ScreenWidth + left, right - left + 1});
      Push(stack, seed.Y + seed.Dy, left, right, seed.Dy);
      Push(stack, seed.Y - seed.Dy, left, seed.Xl - 1, -seed.Dy);
      Push(stack, seed.Y - seed.Dy, seed.Xr + 1, right, -seed.Dy);
      at = right + 1;
    }
  }
  for (const Span& span : spans) std::memset(page + span.Offset, fill, static_cast<std::size_t>(span.Length));
}

// ---------------------------------------------------------------------------
// Images and text
// ---------------------------------------------------------------------------

// An image: width and height as 32-bit little-endian numbers, then one
// palette index per pixel, row by row.
constexpr std::size_t ImageHeaderBytes = 8;

void Put32(unsigned char* p, std::size_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// What PutImage's operation op (0..4) makes of a page pixel and an image pixel.
uint8_t Combine(int op, uint8_t page, uint8_t image) {
  switch (op) {
    case 0: return image;
    case 1: return (page ^ image) & 15;
    case 2: return (page | image) & 15;
    case 3: return page & image;
    default: return ~image & 15;
  }
}

// Faithful: a character of the built-in font is drawn only when its whole
// cell is on the screen; skipped or not, it takes its cell's width.
void BitmapText(int x, int y, const std::string& text) {
  int scale = Device.Draw.TextSize, cell = 8 * scale;
  uint8_t* page = ActivePage();
  for (unsigned char ch : text) {
    if (OnScreen(x, y) && OnScreen(int64_t{x} + cell - 1, int64_t{y} + cell - 1)) {
      const uint8_t* rows = GlyphRows(ch);
      for (int r = 0; r < cell; ++r) {
        uint8_t* out = page + (y + r) * ScreenWidth + x;
        uint8_t bits = rows[r / scale];
        for (int c = 0; c < 8; ++c)
          if (bits & (0x80 >> c)) std::memset(out + c * scale, Device.Draw.Colour, static_cast<std::size_t>(scale));
      }
    }
    x += cell;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// graph.h: lines and fill
// ---------------------------------------------------------------------------

void LineTo(int x, int y) {
  StyledLine(Device.Draw.X, Device.Draw.Y, x, y);
  MoveTo(x, y);
}

void Line(int x1, int y1, int x2, int y2) { StyledLine(x1, y1, x2, y2); }

// Faithful: the top, right, bottom and left edges in turn, each from its top
// or left end, so that the dashes of opposite edges line up.
void Rectangle(int x1, int y1, int x2, int y2) {
  StyledLine(x1, y1, x2, y1);
  StyledLine(x2, y1, x2, y2);
  StyledLine(x1, y2, x2, y2);
  StyledLine(x1, y1, x1, y2);
}

void FloodFill(int x, int y, int border) {
  if (!OnScreen(x, y)) return;
  uint8_t wall = static_cast<uint8_t>(border & 15);
  if (ActivePage()[y * ScreenWidth + x] == wall) return;
  uint8_t fill = Device.Draw.FillPattern == SolidFill ? Device.Draw.FillColour : 0;
  try {
    ScanlineFill(x, y, wall, fill);
  } catch (const std::bad_alloc&) {
    GraphFail(grNoFloodMem);
  }
}

// ---------------------------------------------------------------------------
// graph.h: images
// ---------------------------------------------------------------------------

std::size_t ImageSize(int x1, int y1, int x2, int y2) {
  std::size_t width = static_cast<std::size_t>(std::abs(int64_t{x2} - x1) + 1);
  std::size_t height = static_cast<std::size_t>(std::abs(int64_t{y2} - y1) + 1);
  return ImageHeaderBytes + width * height;
}

void GetImage(int x1, int y1, int x2, int y2, void* buffer) {
  int left = std::min(x1, x2), top = std::min(y1, y2);
  std::size_t width = static_cast<std::size_t>(std::abs(int64_t{x2} - x1) + 1);
  std::size_t height = static_cast<std::size_t>(std::abs(int64_t{y2} - y1) + 1);
  unsigned char* out = static_cast<unsigned char*>(buffer);
  Put32(out, width);
  Put32(out + 4, height);
  out += ImageHeaderBytes;
  const uint8_t* page = ActivePage();
  for (std::size_t r = 0; r < height; ++r)
    for (std::size_t c = 0; c < width; ++c) {
      int64_t x = left + static_cast<int64_t>(c), y = top + static_cast<int64_t>(r);
      *out++ = OnScreen(x, y) ? page[y * ScreenWidth + x] : 0;
    }
}

void PutImage(int x, int y, const void* buffer, int op) {
  if (op < 0 || op > 4) {
    GraphFail(grError);
    return;
  }
  const unsigned char* in = static_cast<const unsigned char*>(buffer);
  int64_t width = Read32(in), height = Read32(in + 4);
  in += ImageHeaderBytes;
  uint8_t* page = ActivePage();
  for (int64_t r = 0; r < height; ++r)
    for (int64_t c = 0; c < width; ++c) {
      uint8_t source = *in++;
      int64_t px = x + c, py = y + r;
      if (!OnScreen(px, py)) continue;
      uint8_t& pixel = page[py * ScreenWidth + px];
      pixel = Combine(op, pixel, source);
    }
}

int GetPixel(int x, int y) { return OnScreen(x, y) ? ActivePage()[y * ScreenWidth + x] : 0; }

// ---------------------------------------------------------------------------
// graph.h: text, and the platform layer's cells and strokes
// ---------------------------------------------------------------------------

void OutTextXY(int x, int y, const std::string& text) {
  const DrawingState& draw = Device.Draw;
  if (!text.empty()) DisplayText(TextKind::Drawn, Device.DrawnPage, Utf8FromCp437(text));
  if (draw.Font == DefaultFont) {
    BitmapText(x, y, text);
    return;
  }
  DrawStrokedText(Device.Fonts[draw.Font], draw.TextSize, x, y, reinterpret_cast<const unsigned char*>(text.data()),
                  text.size(), draw.Colour);
}

namespace {

std::string TableLine(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) line += (i > 0 ? "\t" : "") + cells[i];
  return line;
}

}  // namespace

void DescribePage(const std::string& caption, const std::vector<std::string>& headings,
                  const std::vector<std::vector<std::string>>& rows) {
  std::string table = caption + "\n" + TableLine(headings);
  for (const std::vector<std::string>& row : rows) table += "\n" + TableLine(row);
  DisplayText(TextKind::Table, Device.DrawnPage, Utf8FromCp437(table));
}

void PlotSolidLine(int x1, int y1, int x2, int y2, uint8_t colour) { PatternLine(x1, y1, x2, y2, 0xFFFF, colour); }
