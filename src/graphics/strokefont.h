// strokefont.h -- the layout of a stroked-font blob, shared by the build-time
// table generator (tools/hershey_table.cpp) and the graphics device, plus the
// device's stroked-text drawing. Touches nothing but the active page.
#pragma once

#include <cstddef>
#include <cstdint>

// A stroked-font blob, every multi-byte field little-endian:
//   offset  size
//   0       4     magic "HSTK"
//   4       1     format version (StrokeFontVersion)
//   5       1     first character code (32)
//   6       1     glyph count (96: characters 32..127)
//   7       1     zero
//   8       4     font name, the name its file would have without ".CHR"
//   12      4     total length of the blob in bytes
//   16      4     FNV-1a checksum of bytes 20 .. length-1
//   20      1     top: highest point of the letters and digits (font units, y down)
//   21      1     baseline: the bottom of the capitals
//   22      1     bottom: lowest point of the descenders
//   23      1     zero
//   24      6 x glyph count: left bound, right bound (int8), first point,
//                 point count (uint16)
//   then    2 x points: x, y (int8); x == StrokePenUp lifts the pen
constexpr unsigned char StrokeFontMagic[4] = {'H', 'S', 'T', 'K'};
constexpr int StrokeFontVersion = 1;
constexpr std::size_t StrokeHeaderBytes = 24;
constexpr std::size_t StrokeGlyphBytes = 6;
constexpr int StrokePenUp = -128;
// The header's fields by offset, as in the table above.
constexpr std::size_t StrokeVersionOffset = 4;
constexpr std::size_t StrokeFirstCharOffset = 5;
constexpr std::size_t StrokeGlyphCountOffset = 6;
constexpr std::size_t StrokeNameOffset = 8;
constexpr std::size_t StrokeLengthOffset = 12;
constexpr std::size_t StrokeChecksumOffset = 16;
constexpr std::size_t StrokeSummedFrom = 20;  // the checksum covers the rest of the blob
constexpr std::size_t StrokeTopOffset = 20;
constexpr std::size_t StrokeBaselineOffset = 21;
constexpr std::size_t StrokeBottomOffset = 22;
// A glyph entry's fields by offset.
constexpr std::size_t GlyphLeftOffset = 0;
constexpr std::size_t GlyphRightOffset = 1;
constexpr std::size_t GlyphFirstPointOffset = 2;
constexpr std::size_t GlyphPointCountOffset = 4;

constexpr uint32_t StrokeChecksum(const unsigned char* bytes, std::size_t count) {
  uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

// Draws text with the stroked font blob (already validated) at the given
// size, its top-left corner at (x, y), in colour, solid, clipped at the
// screen's edges. Called by OutTextXY.
void DrawStrokedText(const unsigned char* font, int size, int x, int y, const unsigned char* text, std::size_t length,
                     uint8_t colour);
// Width in pixels of text at the given size (sum of the advances).
int StrokedTextWidth(const unsigned char* font, int size, const unsigned char* text, std::size_t length);
// Height in pixels of the capitals at the given size (top to baseline).
int StrokedTextHeight(const unsigned char* font, int size);

// A one-pixel solid line on the active page, clipped; from draw.cpp, for
// the strokes.
void PlotSolidLine(int x1, int y1, int x2, int y2, uint8_t colour);
