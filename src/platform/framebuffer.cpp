// framebuffer.cpp -- the four pages, the page shown, whether a mode is open,
// the palette, and the glyph cells painted on a page (framebuffer.h).
// Touches only its own record.
#include "platform/framebuffer.h"

#include <algorithm>
#include <cstring>

namespace {

struct FrameRecord {
  // Cache-line aligned: whole-page passes run at the same speed in every build.
  alignas(64) uint8_t Pages[PageCount][PageBytes];
  int ShownPage = 0;
  bool Open = false;
};

FrameRecord Frame;

}  // namespace

const uint32_t EgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

uint8_t* PagePixels(int page) { return Frame.Pages[std::clamp(page, 0, PageCount - 1)]; }
int VisualPage() { return Frame.ShownPage; }
bool GraphicsOpen() { return Frame.Open; }

const uint8_t* ShownPixels() {
  static const uint8_t blank[PageBytes] = {};
  return Frame.Open ? Frame.Pages[Frame.ShownPage] : blank;
}

void PaintGlyphCell(int page, int x, int y, unsigned char ch, uint8_t fg, uint8_t bg) {
  const uint8_t* rows = GlyphRows(ch);
  uint8_t* pixels = PagePixels(page);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      int px = x + c, py = y + r;
      if (px >= 0 && px < ScreenWidth && py >= 0 && py < ScreenHeight)
        pixels[py * ScreenWidth + px] = (rows[r] & (0x80 >> c)) ? fg : bg;
    }
}

void ClearPages() { std::memset(Frame.Pages, 0, sizeof Frame.Pages); }
void SetShownPage(int page) { Frame.ShownPage = std::clamp(page, 0, PageCount - 1); }
void SetGraphicsOpen(bool open) { Frame.Open = open; }
