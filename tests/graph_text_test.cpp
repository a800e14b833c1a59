// graph_text_test.cpp -- text on the graphics device: the built-in 8 x 8 font
// and its whole-cell rule, text styles, and the stroked Triplex font's size.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/graph.h"
#include "platform/strokefont.h"
#include "support/device.h"
#include "support/frames.h"
#include "support/screen.h"
#include "support/scripted_display.h"

namespace {

// True when the 8 x 8 cell at (x, y) of page 0 shows exactly ch's glyph in
// colour over background bg.
bool PageShows(int x, int y, unsigned char ch, int colour, int bg) {
  return CellShows(CapturePage(0), x, y, ch, colour, bg);
}

struct Box {
  int left = ScreenWidth, top = ScreenHeight, right = -1, bottom = -1;
};

Box LitBox() {
  Box box;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (GetPixel(x, y)) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

// ---------------------------------------------------------------------------
// The glyph table
// ---------------------------------------------------------------------------

TEST(GraphGlyphs, EveryPrintableGlyphIsDrawnAndDistinct) {
  std::set<std::vector<uint8_t>> shapes;
  for (int ch = 32; ch <= 126; ++ch) {
    const uint8_t* rows = GlyphRows(static_cast<unsigned char>(ch));
    int lit = 0;
    for (int r = 0; r < 8; ++r) {
      lit += rows[r] != 0;
      EXPECT_EQ(rows[r] & 1, 0) << "the right column stays blank: '" << char(ch) << "'";
    }
    if (ch == ' ') EXPECT_EQ(lit, 0);
    else EXPECT_GT(lit, 0) << "'" << char(ch) << "'";
    shapes.insert(std::vector<uint8_t>(rows, rows + 8));
  }
  EXPECT_EQ(shapes.size(), 95u) << "two printable characters share a shape";
  for (int ch : {0, 10, 31, 127, 128, 200, 255}) {
    const uint8_t* rows = GlyphRows(static_cast<unsigned char>(ch));
    EXPECT_EQ(std::count(rows, rows + 8, 0), 8) << ch;
  }
}

TEST(GraphGlyphs, PaintGlyphCellPaintsTheWholeCell) {
  OpenGraphicsDevice();
  std::memset(PagePixels(0), 5, PageBytes);
  SetActivePage(1);
  PaintGlyphCell(0, 16, 24, 'g', 14, 1);
  SetActivePage(0);
  EXPECT_TRUE(PageShows(16, 24, 'g', 14, 1));
  EXPECT_EQ(GetPixel(15, 24), 5);
  EXPECT_EQ(GetPixel(24, 31), 5);
  PaintGlyphCell(0, 636, 196, 'M', 14, 1);  // clipped, no wrap
  EXPECT_EQ(PagePixels(0)[197 * ScreenWidth + 0], 5);
}

// ---------------------------------------------------------------------------
// The built-in font
// ---------------------------------------------------------------------------

TEST(GraphText, DrawsOnlyTheCharacterPixelsInTheColour) {
  OpenGraphicsDevice();
  std::memset(PagePixels(0), 1, PageBytes);
  SetColor(14);
  const std::string text = "Welcome, gjpqy_|";  // descenders use the cell's last row
  OutTextXY(0, 10, text);
  for (std::size_t i = 0; i < text.size(); ++i)
    EXPECT_TRUE(PageShows(8 * static_cast<int>(i), 10, static_cast<unsigned char>(text[i]), 14, 1)) << i;
  EXPECT_EQ(GetPixel(8 * static_cast<int>(text.size()), 10), 1);
}

TEST(GraphText, SizeZeroIsSizeOne) {
  OpenGraphicsDevice();
  SetTextStyle(DefaultFont, HorizDir, 0);
  EXPECT_EQ(GraphResult(), grOk);
  OutTextXY(100, 50, "Ab");
  std::vector<uint8_t> zero(PagePixels(0), PagePixels(0) + PageBytes);
  ClearDevice();
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(100, 50, "Ab");
  EXPECT_TRUE(std::equal(zero.begin(), zero.end(), PagePixels(0)));
  EXPECT_TRUE(PageShows(108, 50, 'b', 15, 0));
}

TEST(GraphText, OutTextXYKeepsTheCurrentPosition) {
  OpenGraphicsDevice();
  MoveTo(5, 6);
  OutTextXY(100, 100, "text");
  SetTextStyle(TriplexFont, HorizDir, 2);
  OutTextXY(100, 120, "text");
  EXPECT_EQ(GetX(), 5);
  EXPECT_EQ(GetY(), 6);
}

struct CellCase {
  int x, y;
  const char* text;
  std::vector<int> drawnAt;  // x of each character drawn (all on row y)
};

TEST(GraphText, OnlyWholeCellsAreDrawnAndSkippedOnesStillAdvance) {
  const CellCase cases[] = {
      {632, 0, "A", {632}},
      {633, 0, "A", {}},
      {624, 8, "ABC", {624, 632}},
      {0, 192, "A", {0}},
      {0, 193, "A", {}},
      {-1, 0, "AB", {7}},
      {-8, 0, "AB", {0}},
      {-16, 30, "ABC", {0}},
      {0, -1, "A", {}},
      {600, 100, "ABCDEFGH", {600, 608, 616, 624, 632}},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " \"" << c.text << "\"");
    OpenGraphicsDevice();
    OutTextXY(c.x, c.y, c.text);
    int lit = 0;
    for (std::size_t i = 0; i < c.drawnAt.size(); ++i) {
      int x = c.drawnAt[i];
      unsigned char ch = static_cast<unsigned char>(c.text[(x - c.x) / 8]);
      EXPECT_TRUE(PageShows(x, c.y, ch, 15, 0)) << "character at " << x;
      lit += Lit(x, c.y, x + 7, c.y + 7);
    }
    EXPECT_EQ(LitOnPage(), lit) << "pixels outside the drawn cells";
  }
}

TEST(GraphText, LargerSizesScaleTheCell) {
  OpenGraphicsDevice();
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(10, 10, "H");
  const uint8_t* rows = GlyphRows('H');
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      EXPECT_EQ(GetPixel(10 + c, 10 + r) != 0, (rows[r / 2] & (0x80 >> (c / 2))) != 0);
  OutTextXY(624, 100, "HH");  // a 16-pixel cell fits only when x <= 624
  EXPECT_GT(Lit(624, 100, 639, 115), 0);
  ClearDevice();
  OutTextXY(625, 100, "H");
  EXPECT_EQ(LitOnPage(), 0);
}

// ---------------------------------------------------------------------------
// Text styles
// ---------------------------------------------------------------------------

TEST(GraphTextStyle, AnUnregisteredFontLeavesMinusFourteenAndTheBuiltInFont) {
  for (int font : {SmallFont, SansSerifFont, GothicFont, 5, -1, 100}) {
    SCOPED_TRACE(font);
    OpenGraphicsDevice();
    SetTextStyle(TriplexFont, HorizDir, 4);
    SetTextStyle(font, HorizDir, 3);
    EXPECT_EQ(GraphResult(), grInvalidFontNum);
    EXPECT_EQ(GraphErrorMsg(grInvalidFontNum), "Invalid font number");
    OutTextXY(40, 40, "Ok");
    EXPECT_TRUE(PageShows(40, 40, 'O', 15, 0)) << "font 0 at size 1";
    EXPECT_TRUE(PageShows(48, 40, 'k', 15, 0));
    EXPECT_EQ(LitOnPage(), Lit(40, 40, 55, 47));
  }
  // With nothing registered even Triplex is unknown.
  scripted::Reset();
  InitGraphState();
  SetTextStyle(TriplexFont, HorizDir, 2);
  EXPECT_EQ(GraphResult(), grInvalidFontNum);
}

TEST(GraphTextStyle, BadDirectionOrSizeIsRefused) {
  for (auto [direction, size] : {std::pair{1, 1}, {0, -1}, {0, 11}}) {
    OpenGraphicsDevice();
    SetTextStyle(TriplexFont, direction, size);
    EXPECT_EQ(GraphResult(), grError);
    OutTextXY(0, 0, "A");
    EXPECT_TRUE(PageShows(0, 0, 'A', 15, 0)) << "the style is unchanged";
  }
}

// ---------------------------------------------------------------------------
// The Triplex font
// ---------------------------------------------------------------------------

TEST(GraphTriplex, TheTitleWordAtSizeTwoFitsItsBox) {
  OpenGraphicsDevice();
  SetColor(4);
  SetTextStyle(TriplexFont, HorizDir, 2);
  OutTextXY(125, 85, "Orvenal");
  Box box = LitBox();
  const auto* word = reinterpret_cast<const unsigned char*>("Orvenal");
  int width = StrokedTextWidth(TriplexFontData, 2, word, 7);
  int height = StrokedTextHeight(TriplexFontData, 2);
  EXPECT_GE(height, 19);
  EXPECT_LE(height, 23);
  EXPECT_GE(width, 130);
  EXPECT_LE(width, 150);
  // The strokes stay inside (125, 85) .. (125 + width, 85 + height) and fill it.
  EXPECT_GE(box.left, 125);
  EXPECT_LE(box.left, 128);
  EXPECT_GE(box.top, 85);
  EXPECT_LE(box.top, 86);
  EXPECT_LE(box.right, 125 + width);
  EXPECT_GE(box.right, 125 + width - 8);
  EXPECT_EQ(box.bottom, 85 + height);
  int lit = LitOnPage();
  EXPECT_EQ(std::count(PagePixels(0), PagePixels(0) + PageBytes, 4), lit) << "only colour 4";
  EXPECT_GT(lit, 300);
}

TEST(GraphTriplex, SizeTwoIsTwoThirdsOfTheDesignSize) {
  const auto* caps = reinterpret_cast<const unsigned char*>("HEIGHT");
  int design = StrokedTextHeight(TriplexFontData, 4);
  EXPECT_GE(design, 30);
  EXPECT_LE(design, 33);
  EXPECT_NEAR(StrokedTextHeight(TriplexFontData, 2) * 3, design * 2, 3);
  int wide4 = StrokedTextWidth(TriplexFontData, 4, caps, 6);
  EXPECT_NEAR(StrokedTextWidth(TriplexFontData, 2, caps, 6) * 3, wide4 * 2, 3);
  int last = 0;
  for (int size = 1; size <= 10; ++size) {
    int h = StrokedTextHeight(TriplexFontData, size);
    EXPECT_GT(h, last) << "sizes grow: " << size;
    last = h;
  }
  // Drawn, the capitals of size 4 stand that tall.
  OpenGraphicsDevice();
  SetTextStyle(TriplexFont, HorizDir, 4);
  OutTextXY(20, 20, "HEIGHT");
  Box box = LitBox();
  EXPECT_EQ(box.top, 20);
  EXPECT_EQ(box.bottom - box.top, design);
}

TEST(GraphTriplex, ThePenLiftsBetweenStrokes) {
  OpenGraphicsDevice();
  SetTextStyle(TriplexFont, HorizDir, 4);
  OutTextXY(20, 20, ":");
  // Two dots, with blank rows between them.
  std::vector<int> rows;
  for (int y = 0; y < ScreenHeight; ++y)
    if (Lit(0, y, ScreenWidth - 1, y)) rows.push_back(y);
  ASSERT_FALSE(rows.empty());
  EXPECT_GT(rows.back() - rows.front() + 1, static_cast<int>(rows.size()) + 5);
}

TEST(GraphTriplex, StrokesAreSolidWhateverTheLineStyle) {
  OpenGraphicsDevice();
  SetTextStyle(TriplexFont, HorizDir, 2);
  OutTextXY(125, 85, "Orvenal");
  std::vector<uint8_t> solid(PagePixels(0), PagePixels(0) + PageBytes);
  ClearDevice();
  SetLineStyle(DashedLn, 0, ThickWidth);
  OutTextXY(125, 85, "Orvenal");
  EXPECT_TRUE(std::equal(solid.begin(), solid.end(), PagePixels(0)));
}

TEST(GraphTriplex, ClippedAtTheEdgesWithoutWrapping) {
  OpenGraphicsDevice();
  SetTextStyle(TriplexFont, HorizDir, 4);
  OutTextXY(560, 180, "Orvenal");
  Box box = LitBox();
  EXPECT_GE(box.left, 560);
  EXPECT_GE(box.top, 180);
  EXPECT_GT(LitOnPage(), 0);
  ClearDevice();
  OutTextXY(-60, -20, "Orvenal");
  EXPECT_GT(LitOnPage(), 0);
  EXPECT_LE(LitBox().bottom, 14);
}

}  // namespace
