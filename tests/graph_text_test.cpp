// graph_text_test.cpp -- text on the graphics device: the built-in 8 x 8 font
// and its whole-cell rule, text styles, and the stroked Triplex font's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "platform/framebuffer.h"
#include "graphics/graph.h"
#include "graphics/strokefont.h"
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
  int Left = ScreenWidth, Top = ScreenHeight, Right = -1, Bottom = -1;
};

Box LitBox() {
  Box box;
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x)
      if (GetPixel(x, y)) {
        box.Left = std::min(box.Left, x);
        box.Right = std::max(box.Right, x);
        box.Top = std::min(box.Top, y);
        box.Bottom = std::max(box.Bottom, y);
      }
  return box;
}

// ---------------------------------------------------------------------------
// The glyph table
// ---------------------------------------------------------------------------

bool PixelLit(const uint8_t* rows, int row, int column) { return rows[row] & (0x80 >> column); }

// Box drawing, shading and blocks (176..223) reach the cell's edges; every
// other glyph keeps its right column blank.
bool Joins(int ch) { return ch >= 176 && ch <= 223; }

TEST(GraphGlyphs, EveryPrintableGlyphIsDrawnAndDistinct) {
  std::set<std::vector<uint8_t>> shapes;
  for (int ch = 32; ch <= 255; ++ch) {
    const uint8_t* rows = GlyphRows(static_cast<unsigned char>(ch));
    int lit = 0;
    for (int r = 0; r < 8; ++r) {
      lit += rows[r] != 0;
      if (!Joins(ch)) {
        EXPECT_EQ(rows[r] & 1, 0) << "the right column stays blank: " << ch;
      }
    }
    // The blank and the no-break space (255) show nothing.
    if (ch == ' ' || ch == 255) {
      EXPECT_EQ(lit, 0) << ch;
    } else {
      EXPECT_GT(lit, 0) << ch;
    }
    shapes.insert(std::vector<uint8_t>(rows, rows + 8));
  }
  EXPECT_EQ(shapes.size(), 223u) << "two characters other than the two blanks share a shape";
  for (int ch : {0, 10, 31}) {
    const uint8_t* rows = GlyphRows(static_cast<unsigned char>(ch));
    EXPECT_EQ(std::count(rows, rows + 8, 0), 8) << ch;
  }
}

// An accented letter is its plain letter with the accent above: the rows
// below the accent are the plain letter's, the rows above hold the accent
// (the pairs are the letters' Unicode decompositions).
struct Accented {
  int Code;        // code page 437
  char Base;       // the plain letter
  int BodyFrom;    // first row that is the plain letter's
  int BodyTo;      // last such row
};
const Accented AccentedLetters[] = {
    {129, 'u', 2, 7}, {130, 'e', 2, 7}, {131, 'a', 2, 7}, {132, 'a', 2, 7}, {133, 'a', 2, 7},
    {134, 'a', 2, 7}, {136, 'e', 2, 7}, {137, 'e', 2, 7}, {138, 'e', 2, 7}, {139, 'i', 2, 7},
    {140, 'i', 2, 7}, {141, 'i', 2, 7}, {147, 'o', 2, 7}, {148, 'o', 2, 7}, {149, 'o', 2, 7},
    {150, 'u', 2, 7}, {151, 'u', 2, 7}, {152, 'y', 2, 7}, {160, 'a', 2, 7}, {161, 'i', 2, 7},
    {162, 'o', 2, 7}, {163, 'u', 2, 7},
    // The cedilla hangs below an unchanged C and c.
    {128, 'C', 0, 6}, {135, 'c', 0, 6},
};

TEST(GraphGlyphs, AccentedLettersKeepThePlainLettersBody) {
  for (const Accented& a : AccentedLetters) {
    const uint8_t* accented = GlyphRows(static_cast<unsigned char>(a.Code));
    const uint8_t* plain = GlyphRows(static_cast<unsigned char>(a.Base));
    for (int r = a.BodyFrom; r <= a.BodyTo; ++r) EXPECT_EQ(accented[r], plain[r]) << a.Code << " row " << r;
    int accentRows = 0;
    for (int r = 0; r < 8; ++r)
      if (r < a.BodyFrom || r > a.BodyTo) accentRows += accented[r] != 0;
    EXPECT_GT(accentRows, 0) << a.Code << " shows its accent";
  }
}

// The lines of the box-drawing characters meet those of the next cell: at
// each edge an arm is one line (single) or two (double) at the same places
// in every glyph; no arm, nothing at that edge. Arms from the Unicode names.
enum Arm { None, Single, Double };
struct BoxGlyph {
  int Code;
  Arm Up, Down, Left, Right;
};
const BoxGlyph BoxGlyphs[] = {
    {179, Single, Single, None, None},     {180, Single, Single, Single, None},
    {181, Single, Single, Double, None},   {182, Double, Double, Single, None},
    {183, None, Double, Single, None},     {184, None, Single, Double, None},
    {185, Double, Double, Double, None},   {186, Double, Double, None, None},
    {187, None, Double, Double, None},     {188, Double, None, Double, None},
    {189, Double, None, Single, None},     {190, Single, None, Double, None},
    {191, None, Single, Single, None},     {192, Single, None, None, Single},
    {193, Single, None, Single, Single},   {194, None, Single, Single, Single},
    {195, Single, Single, None, Single},   {196, None, None, Single, Single},
    {197, Single, Single, Single, Single}, {198, Single, Single, None, Double},
    {199, Double, Double, None, Single},   {200, Double, None, None, Double},
    {201, None, Double, None, Double},     {202, Double, None, Double, Double},
    {203, None, Double, Double, Double},   {204, Double, Double, None, Double},
    {205, None, None, Double, Double},     {206, Double, Double, Double, Double},
    {207, Single, None, Double, Double},   {208, Double, None, Single, Single},
    {209, None, Single, Double, Double},   {210, None, Double, Single, Single},
    {211, Double, None, None, Single},     {212, Single, None, None, Double},
    {213, None, Single, None, Double},     {214, None, Double, None, Single},
    {215, Double, Double, Single, Single}, {216, Single, Single, Double, Double},
    {217, Single, None, Single, None},     {218, None, Single, None, Single},
};

// The pixels an arm lights along its edge: a single line is the two middle
// columns or the middle row; a double line the pairs or rows either side.
std::vector<int> EdgePixels(Arm arm, bool vertical) {
  if (arm == None) return {};
  if (vertical) return arm == Single ? std::vector<int>{3, 4} : std::vector<int>{1, 2, 5, 6};
  return arm == Single ? std::vector<int>{3} : std::vector<int>{2, 4};
}

std::vector<int> LitAlongEdge(const uint8_t* rows, bool vertical, int edge) {
  std::vector<int> lit;
  for (int i = 0; i < 8; ++i)
    if (vertical ? PixelLit(rows, edge, i) : PixelLit(rows, i, edge)) lit.push_back(i);
  return lit;
}

TEST(GraphGlyphs, BoxDrawingLinesMeetAtTheCellEdges) {
  for (const BoxGlyph& g : BoxGlyphs) {
    const uint8_t* rows = GlyphRows(static_cast<unsigned char>(g.Code));
    EXPECT_EQ(LitAlongEdge(rows, true, 0), EdgePixels(g.Up, true)) << g.Code << " top";
    EXPECT_EQ(LitAlongEdge(rows, true, 7), EdgePixels(g.Down, true)) << g.Code << " bottom";
    EXPECT_EQ(LitAlongEdge(rows, false, 0), EdgePixels(g.Left, false)) << g.Code << " left";
    EXPECT_EQ(LitAlongEdge(rows, false, 7), EdgePixels(g.Right, false)) << g.Code << " right";
  }
}

TEST(GraphGlyphs, BlocksAndShadesFillTheirPartOfTheCell) {
  auto count = [](int code, int top, int bottom, int left, int right) {
    const uint8_t* rows = GlyphRows(static_cast<unsigned char>(code));
    int n = 0;
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c) n += PixelLit(rows, r, c) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(count(219, 0, 7, 0, 7), 64);                                        // full block
  EXPECT_EQ(count(220, 4, 7, 0, 7), 32); EXPECT_EQ(count(220, 0, 3, 0, 7), 0);  // lower half
  EXPECT_EQ(count(221, 0, 7, 0, 3), 32); EXPECT_EQ(count(221, 0, 7, 4, 7), 0);  // left half
  EXPECT_EQ(count(222, 0, 7, 4, 7), 32); EXPECT_EQ(count(222, 0, 7, 0, 3), 0);  // right half
  EXPECT_EQ(count(223, 0, 3, 0, 7), 32); EXPECT_EQ(count(223, 4, 7, 0, 7), 0);  // upper half
  // Light, medium and dark shade: a quarter, a half, three quarters lit.
  EXPECT_EQ(count(176, 0, 7, 0, 7), 16);
  EXPECT_EQ(count(177, 0, 7, 0, 7), 32);
  EXPECT_EQ(count(178, 0, 7, 0, 7), 48);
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

// What is drawn as text reaches the display as text, in UTF-8, with the page
// drawn on, whichever font draws it; empty texts say nothing.
TEST(GraphText, DrawnTextReachesTheDisplayAsUtf8) {
  OpenGraphicsDevice();
  SetActivePage(2);
  OutTextXY(0, 0, "Jos\x82 M\x81ller \xC9\xCD\xBB");
  OutTextXY(0, 10, "");
  SetActivePage(1);
  SetTextStyle(TriplexFont, HorizDir, 2);
  OutTextXY(0, 40, "Title");
  const std::vector<scripted::Text>& texts = scripted::Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Kind, TextKind::Drawn);
  EXPECT_EQ(texts[0].Page, 2);
  EXPECT_EQ(texts[0].Utf8, "Jos\xC3\xA9 M\xC3\xBCller \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");  // José Müller ╔═╗
  EXPECT_EQ(texts[1].Page, 1);
  EXPECT_EQ(texts[1].Utf8, "Title");
}

// A page's description is one table text: caption, headings, rows; cells
// between tabs; drawing nothing.
TEST(GraphText, DescribePageSendsOneTable) {
  OpenGraphicsDevice();
  SetActivePage(2);
  DescribePage("Caf\x82", {"Day", "Level"}, {{"1", "high"}, {"2", "at the median"}});
  ASSERT_EQ(scripted::Texts().size(), 1u);
  const scripted::Text& table = scripted::Texts()[0];
  EXPECT_EQ(table.Kind, TextKind::Table);
  EXPECT_EQ(table.Page, 2);
  EXPECT_EQ(table.Utf8, "Caf\xC3\xA9\nDay\tLevel\n1\thigh\n2\tat the median");
  EXPECT_EQ(Lit(0, 0, ScreenWidth - 1, ScreenHeight - 1), 0);
}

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
  int X, Y;
  const char* Text;
  std::vector<int> DrawnAt;  // x of each character drawn (all on row y)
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
    SCOPED_TRACE(testing::Message() << c.X << "," << c.Y << " \"" << c.Text << "\"");
    OpenGraphicsDevice();
    OutTextXY(c.X, c.Y, c.Text);
    int lit = 0;
    for (std::size_t i = 0; i < c.DrawnAt.size(); ++i) {
      int x = c.DrawnAt[i];
      unsigned char ch = static_cast<unsigned char>(c.Text[(x - c.X) / 8]);
      EXPECT_TRUE(PageShows(x, c.Y, ch, 15, 0)) << "character at " << x;
      lit += Lit(x, c.Y, x + 7, c.Y + 7);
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
  EXPECT_GE(box.Left, 125);
  EXPECT_LE(box.Left, 128);
  EXPECT_GE(box.Top, 85);
  EXPECT_LE(box.Top, 86);
  EXPECT_LE(box.Right, 125 + width);
  EXPECT_GE(box.Right, 125 + width - 8);
  EXPECT_EQ(box.Bottom, 85 + height);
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
  EXPECT_EQ(box.Top, 20);
  EXPECT_EQ(box.Bottom - box.Top, design);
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
  EXPECT_GE(box.Left, 560);
  EXPECT_GE(box.Top, 180);
  EXPECT_GT(LitOnPage(), 0);
  ClearDevice();
  OutTextXY(-60, -20, "Orvenal");
  EXPECT_GT(LitOnPage(), 0);
  EXPECT_LE(LitBox().Bottom, 14);
}

}  // namespace
