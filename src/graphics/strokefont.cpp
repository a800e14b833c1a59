// strokefont.cpp -- stroked text: the glyphs of a validated font blob (see
// strokefont.h) scaled to a text size and drawn as solid lines on the active
// page. Touches nothing else.
#include "graphics/strokefont.h"

namespace {

// Pixels per font unit, in quarters, by text size. Size 4 is the design
// size (3/2: the Triplex capitals, 21 units, come out about 31 pixels tall);
// size 2 is two thirds of it. Size 0 means the design size.
constexpr int ScaleQuarters[11] = {6, 3, 4, 5, 6, 8, 10, 12, 14, 16, 18};

int Quarters(int size) { return ScaleQuarters[size < 0 || size > 10 ? 4 : size]; }

// Font units to pixels, rounded half up, for negative units too.
int Scale(int units, int quarters) {
  int scaled = units * quarters + 2;
  return scaled >= 0 ? scaled / 4 : -((-scaled + 3) / 4);
}

int U16(const unsigned char* p) { return p[0] | (p[1] << 8); }
int S8(unsigned char byte) { return static_cast<int8_t>(byte); }

const unsigned char* GlyphEntry(const unsigned char* font, unsigned char ch) {
  int index = ch - font[StrokeFirstCharOffset];
  if (index < 0 || index >= font[StrokeGlyphCountOffset]) return nullptr;
  return font + StrokeHeaderBytes + static_cast<std::size_t>(index) * StrokeGlyphBytes;
}

const unsigned char* Points(const unsigned char* font) {
  return font + StrokeHeaderBytes + static_cast<std::size_t>(font[StrokeGlyphCountOffset]) * StrokeGlyphBytes;
}

// One glyph whose left bound sits penUnits from the text's left edge.
void DrawGlyph(const unsigned char* font, const unsigned char* entry, int penUnits, int quarters, int x, int y,
               uint8_t colour) {
  const unsigned char* point = Points(font) + 2 * U16(entry + GlyphFirstPointOffset);
  int count = U16(entry + GlyphPointCountOffset), left = S8(entry[GlyphLeftOffset]);
  int top = S8(font[StrokeTopOffset]);
  bool penDown = false;
  int lastX = 0, lastY = 0;
  for (int i = 0; i < count; ++i, point += 2) {
    if (S8(point[0]) == StrokePenUp) {
      penDown = false;
      continue;
    }
    int px = x + Scale(penUnits + S8(point[0]) - left, quarters);
    int py = y + Scale(S8(point[1]) - top, quarters);
    if (penDown) PlotSolidLine(lastX, lastY, px, py, colour);
    penDown = true;
    lastX = px;
    lastY = py;
  }
}

}  // namespace

void DrawStrokedText(const unsigned char* font, int size, int x, int y, const unsigned char* text, std::size_t length,
                     uint8_t colour) {
  int quarters = Quarters(size), penUnits = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char* entry = GlyphEntry(font, text[i]);
    if (!entry) continue;
    DrawGlyph(font, entry, penUnits, quarters, x, y, colour);
    penUnits += S8(entry[GlyphRightOffset]) - S8(entry[GlyphLeftOffset]);
  }
}

int StrokedTextWidth(const unsigned char* font, int size, const unsigned char* text, std::size_t length) {
  int units = 0;
  for (std::size_t i = 0; i < length; ++i)
    if (const unsigned char* entry = GlyphEntry(font, text[i]))
      units += S8(entry[GlyphRightOffset]) - S8(entry[GlyphLeftOffset]);
  return Scale(units, Quarters(size));
}

int StrokedTextHeight(const unsigned char* font, int size) {
  return Scale(S8(font[StrokeBaselineOffset]) - S8(font[StrokeTopOffset]), Quarters(size));
}
