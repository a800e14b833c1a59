// framebuffer.h -- the pages themselves, at the bottom where every layer
// meets them: the graphics device draws on them and alone changes which is
// shown, the console paints its echo on page 0, the display backends and the
// PNG writer read them. The program folders never include this; they draw
// through graph.h. Defined here, in platform/: the pages, the palette and
// PaintGlyphCell in framebuffer.cpp, GlyphRows in font8x8.cpp beside its table.
#pragma once

#include <cstdint>

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 200;
constexpr int PageCount = 4;
constexpr int PageBytes = ScreenWidth * ScreenHeight;

// The 16 EGA colours as 0xRRGGBB, by palette index.
extern const uint32_t EgaPalette[16];

// The pixels of a page, row by row, one palette index per byte.
uint8_t* PagePixels(int page);
// The page the display shows.
int VisualPage();
// True when a graphics mode is open (the display shows a page).
bool GraphicsOpen();
// What a display shows: the shown page while a graphics mode is open, else a
// blank page (before the mode opens, and after it closes). The backends.
const uint8_t* ShownPixels();
// The 8 rows of a built-in-font glyph, bit 7 the leftmost pixel.
const uint8_t* GlyphRows(unsigned char ch);
// Paints a whole 8 x 8 cell of page: the glyph in fg, the rest in bg; the
// part off the page is left out.
void PaintGlyphCell(int page, int x, int y, unsigned char ch, uint8_t fg, uint8_t bg);

// The graphics device's, which alone changes them: every page blank; the
// page shown from now on (0..3); whether a graphics mode is open.
void ClearPages();
void SetShownPage(int page);
void SetGraphicsOpen(bool open);
