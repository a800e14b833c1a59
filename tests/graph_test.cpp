// graph_test.cpp -- the graphics device's opening, results and messages,
// pages, lines and their styles, fills and images, on the frame buffer.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "platform/framebuffer.h"
#include "graphics/graph.h"
#include "support/scripted_display.h"
#include "support/device.h"
#include "support/temp_folder.h"

namespace {


// ---------------------------------------------------------------------------
// Detection, opening, modes
// ---------------------------------------------------------------------------

TEST(GraphOpen, DetectFindsVgaOnlyWithADisplay) {
  scripted::Reset();
  InitGraphState();
  int16_t driver = 0, mode = 0;
  DetectGraph(driver, mode);
  EXPECT_EQ(driver, VgaDriver);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(GraphResult(), grOk);

  scripted::SetHasDisplay(false);
  DetectGraph(driver, mode);
  // The failure comes back twice: in the driver variable itself and as the pending result. The two
  // reads of GraphResult below show that the first one clears it.
  EXPECT_EQ(driver, grNotDetected);
  EXPECT_EQ(GraphResult(), grNotDetected);
  EXPECT_EQ(GraphResult(), grOk) << "reading the result resets it";
}

TEST(GraphOpen, InitGraphOpensFourBlankPagesWithTheDefaults) {
  OpenGraphicsDevice();
  // The pages, the colour and the position are all moved off their defaults first. Otherwise the
  // checks below would pass even if InitGraph reset nothing.
  for (int page = 0; page < PageCount; ++page) std::memset(PagePixels(page), 9, PageBytes);
  SetColor(3);
  MoveTo(10, 10);
  // The count is taken just before the call, so page changes made by the first opening do not
  // matter.
  int changes = scripted::PageChanges();
  int16_t driver = VgaDriver, mode = EgaLoMode;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_TRUE(GraphicsOpen());
  EXPECT_EQ(GetGraphMode(), EgaLoMode);
  EXPECT_GT(scripted::PageChanges(), changes) << "the display is told about the new mode";
  for (int page = 0; page < PageCount; ++page) {
    const uint8_t* pixels = PagePixels(page);
    EXPECT_EQ(std::count(pixels, pixels + PageBytes, 0), PageBytes) << "page " << page;
  }
  EXPECT_EQ(GetColor(), 15);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  EXPECT_EQ(VisualPage(), 0);
}

// One row describes an InitGraph call, the state it starts from and the code and text expected.
// Display defaults to true, so only a row that needs a missing display has to spell it out.
struct FailedInit {
  const char* What;
  int16_t Driver;
  int16_t Mode;
  bool RegisterDriver;
  int16_t Code;
  const char* Message;
  bool Display = true;
};

const FailedInit FailedInits[] = {
    {"no adapter", grNotDetected, 0, true, grNotDetected, "Graphics hardware not detected"},
    {"CGA has no driver file", 1, 0, true, grFileNotFound, "Device driver file not found (CGA.BGI)"},
    {"Hercules has no driver file", 7, 0, true, grFileNotFound, "Device driver file not found (HERC.BGI)"},
    {"EGAVGA not registered", EgaDriver, 0, false, grFileNotFound,
     "Device driver file not found (EGAVGA.BGI)"},
    {"a mode the driver lacks", EgaDriver, 1, true, grInvalidMode,
     "Invalid graphics mode for selected driver"},
    {"a negative mode", VgaDriver, -1, true, grInvalidMode, "Invalid graphics mode for selected driver"},
    {"EGA named but no display", EgaDriver, 0, true, grNotDetected, "Graphics hardware not detected", false},
};

TEST(GraphOpen, FailedInitGraphLeavesNoModeAndThenInvalidMode) {
  for (const FailedInit& c : FailedInits) {
    SCOPED_TRACE(c.What);
    scripted::Reset();
    scripted::SetHasDisplay(c.Display);
    InitGraphState();
    if (c.RegisterDriver) RegisterBGIdriver(EgaVgaDriverData);
    int16_t driver = c.Driver, mode = c.Mode;
    InitGraph(driver, mode, "");
    // The code is kept in a variable because reading it resets the pending result. A second
    // GraphResult call here would give grOk.
    int16_t code = GraphResult();
    EXPECT_EQ(code, c.Code);
    EXPECT_EQ(GraphErrorMsg(code), c.Message);
    EXPECT_FALSE(GraphicsOpen());
    // The start-up's check: mode query, mode setting, then one result.
    int16_t open = GetGraphMode();
    // The query itself leaves grNoInitGraph pending. Passing its -1 on to SetGraphMode replaces
    // that with grInvalidMode, so the single read afterwards sees the later failure.
    EXPECT_EQ(open, -1);
    SetGraphMode(open);
    EXPECT_EQ(GraphResult(), grInvalidMode);
    EXPECT_FALSE(GraphicsOpen());
  }
}

TEST(GraphOpen, DriverFilesAreLookedForInThePath) {
  TempFolder folder("graph_test");  // a folder of its own for driver files
  scripted::Reset();
  InitGraphState();
  const char junk[] = "not a driver at all, just bytes";
  // The size includes the terminating zero of the array. The content does not matter as long as it
  // is no driver.
  folder.Write("HERC.BGI", junk, sizeof junk);
  int16_t driver = 7, mode = 0;
  InitGraph(driver, mode, folder.Path.string());
  // grInvalidDriver rather than grFileNotFound shows that the file was found in the folder and
  // then turned down for its content.
  EXPECT_EQ(GraphResult(), grInvalidDriver);
  EXPECT_EQ(GraphErrorMsg(grInvalidDriver), "Invalid device driver file (HERC.BGI)");

  // Our own driver as a file serves EGA without being registered.
  folder.Write("EGAVGA.BGI", EgaVgaDriverData, 25);  // the blob's whole length
  driver = EgaDriver;
  mode = EgaLoMode;
  // The path ends in a slash here and had none in the call above, so both spellings must lead to
  // the file.
  InitGraph(driver, mode, folder.Path.string() + "/");
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_TRUE(GraphicsOpen());
}

TEST(GraphOpen, GetGraphModeWithoutAModeLeavesMinusOne) {
  scripted::Reset();
  InitGraphState();
  EXPECT_EQ(GetGraphMode(), -1);
  EXPECT_EQ(GraphResult(), grNoInitGraph);
  OpenGraphicsDevice();
  EXPECT_EQ(GetGraphMode(), 0);
  EXPECT_EQ(GraphResult(), grOk);
  CloseGraph();
  EXPECT_FALSE(GraphicsOpen());
  EXPECT_EQ(GetGraphMode(), -1);
  EXPECT_EQ(GraphResult(), grNoInitGraph);
}

TEST(GraphOpen, SetGraphModeOutOfRangeDoesNothingElse) {
  // The open mode is 0, so -1 and 1 are its nearest neighbours on either side. -32768 is the
  // lowest value an int16_t can hold.
  for (int16_t bad : {int16_t{-1}, int16_t{1}, int16_t{2}, int16_t{-32768}}) {
    SCOPED_TRACE(bad);
    OpenGraphicsDevice();
    SetActivePage(2);
    SetColor(5);
    Line(0, 0, 10, 0);
    MoveTo(7, 8);
    SetGraphMode(bad);
    EXPECT_EQ(GraphResult(), grInvalidMode);
    // Pixel (10, 0) is the line's second end point on page 2. Finding it proves both that the page
    // was not blanked and that page 2 is still the active one.
    EXPECT_EQ(GetPixel(10, 0), 5) << "the page is kept";
    EXPECT_EQ(GetColor(), 5);
    EXPECT_EQ(GetX(), 7);
    EXPECT_TRUE(GraphicsOpen());
  }
}

TEST(GraphOpen, SetGraphModeRestoresTheDefaultState) {
  OpenGraphicsDevice();
  // The font has to be registered before SetTextStyle selects it. Without that the style would be
  // refused, and the check for the built-in font at the end would prove nothing.
  RegisterBGIfont(TriplexFontData);
  for (int page = 0; page < PageCount; ++page) std::memset(PagePixels(page), 9, PageBytes);
  SetVisualPage(1);
  SetActivePage(2);
  SetColor(4);
  SetLineStyle(DashedLn, 0, ThickWidth);
  SetFillStyle(0, 0);
  SetTextStyle(TriplexFont, HorizDir, 4);
  MoveTo(33, 44);
  SetGraphMode(0);
  EXPECT_EQ(GraphResult(), grOk);
  for (int page = 0; page < PageCount; ++page)
    EXPECT_EQ(std::count(PagePixels(page), PagePixels(page) + PageBytes, 0), PageBytes);
  EXPECT_EQ(VisualPage(), 0);
  EXPECT_EQ(GetColor(), 15);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  // Solid, one pixel wide, colour 15, on page 0.
  Line(0, 100, 20, 100);
  // Columns 0 to 20 make 21 pixels. The box takes in the rows above and below as well, so a line
  // still three pixels thick would count 63, and a dashed one fewer than 21.
  EXPECT_EQ(Lit(0, 99, 20, 101), 21);
  // The page memory is read directly because GetPixel looks at the active page, and that page is
  // the thing in question here.
  EXPECT_EQ(PagePixels(0)[100 * ScreenWidth + 3], 15);
  // Solid fill in colour 15.
  Rectangle(100, 50, 110, 60);
  FloodFill(105, 55, 15);
  EXPECT_EQ(GetPixel(105, 55), 15);
  // The built-in font at size 1: one 8-pixel cell.
  OutTextXY(200, 10, "W");
  EXPECT_GT(Lit(200, 10, 207, 17), 0);
  // The two boxes cover the area right of the cell and the area below it without overlapping. Text
  // still at size 4 would spill into them.
  EXPECT_EQ(Lit(208, 10, 230, 40) + Lit(200, 18, 207, 40), 0);
}

// ---------------------------------------------------------------------------
// Registration, results and messages
// ---------------------------------------------------------------------------

TEST(GraphRegister, TheProgramsDriverAndFontsAreAccepted) {
  scripted::Reset();
  InitGraphState();
  EXPECT_GE(RegisterBGIdriver(EgaVgaDriverData), 0);
  EXPECT_EQ(RegisterBGIfont(GothicFontData), GothicFont);
  EXPECT_EQ(RegisterBGIfont(SansSerifFontData), SansSerifFont);
  EXPECT_EQ(RegisterBGIfont(SmallFontData), SmallFont);
  EXPECT_EQ(RegisterBGIfont(TriplexFontData), TriplexFont);
  EXPECT_EQ(GraphResult(), grOk);
}

TEST(GraphRegister, DamagedBlobsAreRefused) {
  scripted::Reset();
  InitGraphState();
  // The driver blob is 25 bytes long.
  std::vector<unsigned char> driver(EgaVgaDriverData, EgaVgaDriverData + 25);
  driver[19] ^= 1;  // the screen width
  EXPECT_EQ(RegisterBGIdriver(driver.data()), grInvalidDriver);
  EXPECT_EQ(GraphResult(), grInvalidDriver);
  driver.assign(EgaVgaDriverData, EgaVgaDriverData + 25);
  // An unknown version has its own code. It must not be reported as grInvalidDriver, the answer to
  // the damaged content above.
  driver[4] = 7;  // the format version
  EXPECT_EQ(RegisterBGIdriver(driver.data()), grInvalidVersion);
  EXPECT_EQ(GraphResult(), grInvalidVersion);

  const unsigned char zeros[64] = {};
  // Bytes 12 to 14 hold the blob's length, lowest byte first. Bytes 0x34, 0x12, 0x00, for example,
  // would give 0x1234, which is 4660.
  std::size_t length = TriplexFontData[12] | TriplexFontData[13] << 8 | TriplexFontData[14] << 16;
  std::vector<unsigned char> font(TriplexFontData, TriplexFontData + length);
  font[3000] ^= 0x10;  // one stroke coordinate
  // Three kinds of blob are tried: one with no content, a valid blob of the wrong kind, and a font
  // with a single bit flipped far behind its header. The last one is refused only if the whole
  // content is checked, not just the header.
  for (const void* blob : {static_cast<const void*>(zeros), static_cast<const void*>(EgaVgaDriverData),
                           static_cast<const void*>(font.data())}) {
    EXPECT_EQ(RegisterBGIfont(blob), grInvalidFont);
    int16_t code = GraphResult();
    EXPECT_EQ(code, grInvalidFont);
    EXPECT_EQ(GraphErrorMsg(code), "Invalid font file ()");
  }
}

// The device's messages as its users see them, each under the number it is
// reported with (the drivers' documented numbering, not the names in graph.h).
const std::map<int, std::string> DocumentedTexts = {
    {0, "No error"},
    {-1, "(BGI) graphics not installed"},
    {-2, "Graphics hardware not detected"},
    {-3, "Device driver file not found ()"},
    {-4, "Invalid device driver file ()"},
    {-5, "Not enough memory to load driver"},
    {-6, "Out of memory in scan fill"},
    {-7, "Out of memory in flood fill"},
    {-8, "Font file not found ()"},
    {-9, "Not enough memory to load font"},
    {-10, "Invalid graphics mode for selected driver"},
    {-11, "Graphics error"},
    {-12, "Graphics I/O error"},
    {-13, "Invalid font file ()"},
    {-14, "Invalid font number"},
    {-18, "Invalid version"},
};

// Every 16-bit code: a documented one has its text, any other is named by
// its number, written here with printf's %d.
TEST(GraphResults, EveryCodeHasItsText) {
  scripted::Reset();
  InitGraphState();
  // The counter is an int because an int16_t could never exceed INT16_MAX, and the loop would not
  // end.
  for (int code = INT16_MIN; code <= INT16_MAX; ++code) {
    auto documented = DocumentedTexts.find(code);
    // The longest text, "Graphics error (-32768)", takes 23 characters and the terminating zero,
    // so 32 bytes are enough.
    char generic[32];
    std::snprintf(generic, sizeof generic, "Graphics error (%d)", code);
    const std::string want = documented != DocumentedTexts.end() ? documented->second : generic;
    ASSERT_EQ(GraphErrorMsg(static_cast<int16_t>(code)), want) << code;
  }
  // The driver file named is the last one looked for.
  int16_t driver = 10, mode = 0;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphErrorMsg(-3), "Device driver file not found (PC3270.BGI)");
  EXPECT_EQ(GraphErrorMsg(-4), "Invalid device driver file (PC3270.BGI)");
  EXPECT_EQ(GraphErrorMsg(-8), "Font file not found ()") << "no font file is ever looked for";
}

TEST(GraphResults, TheLatestFailureWinsAndReadingClearsIt) {
  OpenGraphicsDevice();
  // This leaves grError, which the refused font replaces in the next line. There is one pending
  // result and no queue, so the second read gives grOk and not the older failure.
  SetLineStyle(9, 0, 1);
  SetTextStyle(3, 0, 1);  // sans-serif not registered here
  EXPECT_EQ(GraphResult(), grInvalidFontNum);
  EXPECT_EQ(GraphResult(), grOk);
}

// ---------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------

TEST(GraphPages, DrawingGoesToTheActivePageOnly) {
  OpenGraphicsDevice();
  SetActivePage(2);
  Line(0, 0, 639, 199);
  SetActivePage(0);
  EXPECT_EQ(LitOnPage(), 0);
  // The line's second end point is the last pixel of the page, at row 199 and column 639. It is
  // read straight from page 2 because page 0 is active by now.
  EXPECT_EQ(PagePixels(2)[199 * ScreenWidth + 639], 15);
  EXPECT_EQ(std::count(PagePixels(1), PagePixels(1) + PageBytes, 0), PageBytes);
}

TEST(GraphPages, ShowingAnotherPageTellsTheDisplay) {
  OpenGraphicsDevice();
  int changes = scripted::PageChanges();
  SetVisualPage(1);
  EXPECT_EQ(VisualPage(), 1);
  EXPECT_EQ(scripted::PageChanges(), changes + 1);
  // The pages are numbered 0 to 3, so 4 is the first number out of range. The refused call must
  // leave the page shown as it was.
  SetVisualPage(4);
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(VisualPage(), 1);
  SetActivePage(-1);
  // The previous read cleared the result, so this grError can only come from SetActivePage.
  EXPECT_EQ(GraphResult(), grError);
}

TEST(GraphPages, ClearDeviceBlanksTheActivePageAndHomesThePosition) {
  OpenGraphicsDevice();
  std::memset(PagePixels(0), 7, PageBytes);
  std::memset(PagePixels(1), 7, PageBytes);
  MoveTo(50, 60);
  SetActivePage(1);
  ClearDevice();
  EXPECT_EQ(std::count(PagePixels(1), PagePixels(1) + PageBytes, 0), PageBytes);
  EXPECT_EQ(PagePixels(0)[0], 7);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
}

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------

struct Segment {
  int X1, Y1, X2, Y2;
};

// The table holds a single point, level and upright lines in both directions, shallow and steep
// slopes, exact diagonals and a step of one pixel. Between them, each sign of both differences
// occurs.
const Segment Segments[] = {
    {10, 10, 10, 10},  {10, 10, 40, 10},  {40, 12, 10, 12},  {20, 30, 20, 90},
    {21, 90, 21, 30},  {0, 0, 100, 37},   {100, 37, 0, 0},   {300, 10, 290, 150},
    {600, 190, 400, 5}, {5, 100, 60, 45}, {639, 0, 0, 199},  {200, 50, 201, 51},
};

TEST(GraphLines, BothEndPointsAndOnePixelPerStep) {
  for (const Segment& s : Segments) {
    SCOPED_TRACE(testing::Message() << s.X1 << "," << s.Y1 << " - " << s.X2 << "," << s.Y2);
    OpenGraphicsDevice();
    Line(s.X1, s.Y1, s.X2, s.Y2);
    EXPECT_EQ(GetPixel(s.X1, s.Y1), 15);
    EXPECT_EQ(GetPixel(s.X2, s.Y2), 15);
    // The longer axis sets the number of steps, and both ends are lit, hence one pixel more than
    // steps. From (0, 0) to (100, 37) that is 100 steps and 101 pixels.
    int steps = std::max(std::abs(s.X2 - s.X1), std::abs(s.Y2 - s.Y1));
    EXPECT_EQ(LitOnPage(), steps + 1);
    // Each lit pixel but the ends has a lit neighbour on both sides of its step.
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x) {
        if (!GetPixel(x, y) || steps == 0) continue;
        // The 3 by 3 box includes the pixel itself, which is taken off again. At (0, 0) the box
        // starts at -1, so Lit has to accept coordinates outside the page.
        int neighbours = Lit(x - 1, y - 1, x + 1, y + 1) - 1;
        bool end = (x == s.X1 && y == s.Y1) || (x == s.X2 && y == s.Y2);
        EXPECT_GE(neighbours, end ? 1 : 2) << x << "," << y;
      }
    // Nothing outside the segment's box.
    int left = std::min(s.X1, s.X2), right = std::max(s.X1, s.X2);
    int top = std::min(s.Y1, s.Y2), bottom = std::max(s.Y1, s.Y2);
    // The box holds as many lit pixels as the whole page did above, so none lies outside it.
    EXPECT_EQ(Lit(left, top, right, bottom), steps + 1);
  }
}

// The rule, worked out afresh in floating point: step i of the n steps
// along the longer axis lights the pixel nearest the exact line there, a
// half rounded towards the second end point, when bit i (from the top,
// repeating every 16) of the pattern is set.
std::vector<uint8_t> RuleLine(const Segment& s, unsigned pattern) {
  std::vector<uint8_t> page(PageBytes, 0);
  // The ends are converted to double before subtracting, as the difference of two far-apart int
  // coordinates need not fit into an int.
  double dx = double(s.X2) - s.X1, dy = double(s.Y2) - s.Y1;
  double n = std::max(std::fabs(dx), std::fabs(dy));
  for (double i = 0; i <= n; ++i) {
    // The distance is rounded without its sign, and the sign is put back afterwards, which turns
    // halves towards the second end point. On (0, 0) to (10, 5), step 9 is 4.5 and gives (9, 5).
    // Walked backwards, step 1 is 0.5 and gives (9, 4). The lower bound of 1 avoids dividing by
    // zero for a single point.
    auto nearest = [&](double from, double delta) {
      double exact = std::fabs(delta) * i / std::max(n, 1.0);
      return from + (delta < 0 ? -1 : 1) * std::floor(exact + 0.5);
    };
    double x = nearest(s.X1, dx), y = nearest(s.Y1, dy);
    // Step 0 tests 0x8000, step 1 tests 0x4000, and step 16 starts over at 0x8000. Steps off the
    // screen are counted too, so clipping does not shift the pattern.
    bool lit = pattern & (0x8000u >> (static_cast<int64_t>(i) % 16));
    if (lit && x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight)
      page[static_cast<std::size_t>(y * ScreenWidth + x)] = 15;
  }
  return page;
}

TEST(GraphLines, SlantedLinesLightTheNearestPixelsOfTheExactLine) {
  // The far-out lines check that clipping keeps both the slope and the pattern's phase. The last
  // one enters the screen at step 1000003 - 639 = 999364. That is 4 modulo 16, so drawing must
  // begin with the fifth bit from the top.
  const std::pair<Segment, unsigned> lines[] = {
      {{0, 0, 10, 5}, 0xFFFF},          // a half at every odd step
      {{10, 5, 0, 0}, 0xFFFF},          // backwards the halves round the other way
      {{40, 10, 43, 190}, 0xFFFF},      // steep
      {{43, 190, 40, 10}, 0xFFFF},
      {{300, 150, 10, 17}, 0xF0F3},     // the pattern's phase on a slope
      {{600, 20, 590, 199}, 0xE4C1},
      {{-5000, -1000, 7000, 1399}, 0xFFFF},     // clipped far out at both ends
      {{639, -3, -77777, 55554}, 0xFFFF},       // steep, clipped, walked backwards
      {{-1000000, 0, 1000000, 199}, 0xFFFF},    // halves far from the first end point
      {{1000003, 199, -999999, 1}, 0xCCCF},
  };
  for (const auto& [s, pattern] : lines) {
    SCOPED_TRACE(testing::Message() << s.X1 << "," << s.Y1 << " - " << s.X2 << "," << s.Y2);
    OpenGraphicsDevice();
    SetLineStyle(4, pattern, NormWidth);
    Line(s.X1, s.Y1, s.X2, s.Y2);
    std::vector<uint8_t> want = RuleLine(s, pattern);
    // If the expected page were blank, a Line that drew nothing would pass the comparison, so the
    // case itself is checked first.
    EXPECT_GT(std::count(want.begin(), want.end(), 15), 0) << "the case draws something";
    for (int i = 0; i < PageBytes; ++i)
      ASSERT_EQ(PagePixels(0)[i], want[static_cast<std::size_t>(i)]) << i % ScreenWidth << "," << i / ScreenWidth;
  }
}

TEST(GraphLines, LineToMovesThePositionLineDoesNot) {
  OpenGraphicsDevice();
  MoveTo(10, 20);
  LineTo(30, 20);
  EXPECT_EQ(GetX(), 30);
  EXPECT_EQ(GetY(), 20);
  LineTo(30, 40);
  // The first line has 21 pixels. The second adds 20, because the corner (30, 20) belongs to both.
  EXPECT_EQ(Lit(10, 20, 30, 40), 21 + 20);
  Line(100, 100, 120, 120);
  EXPECT_EQ(GetX(), 30);
  EXPECT_EQ(GetY(), 40);
}

TEST(GraphLines, RectangleIsFourEdgesCornersIncluded) {
  OpenGraphicsDevice();
  SetColor(12);
  Rectangle(4, 60, 626, 180);
  // The level edges have 626 - 4 + 1 = 623 pixels each, corners included. The upright edges add
  // rows 61 to 179, which are 119 each, so that no corner is counted twice.
  EXPECT_EQ(LitOnPage(), 2 * 623 + 2 * 119);
  for (auto [x, y] : {std::pair{4, 60}, {626, 60}, {4, 180}, {626, 180}, {300, 60}, {4, 100}})
    EXPECT_EQ(GetPixel(x, y), 12);
  EXPECT_EQ(Lit(5, 61, 625, 179), 0);
}

TEST(GraphLines, ThinStylesDrawOnePixelWide) {
  // Thickness 2 is accepted but draws just as 0 and 1 do. Each line covers positions 10 to 90,
  // which are 81 pixels.
  for (int thickness : {0, 1, 2}) {
    OpenGraphicsDevice();
    SetLineStyle(SolidLn, 0, thickness);
    EXPECT_EQ(GraphResult(), grOk);
    Line(10, 50, 90, 50);
    Line(200, 10, 200, 90);
    EXPECT_EQ(LitOnPage(), 81 + 81) << thickness;
  }
}

TEST(GraphLines, ThickLinesAreThreeParallelLines) {
  OpenGraphicsDevice();
  SetLineStyle(SolidLn, 0, ThickWidth);
  Line(10, 50, 90, 50);
  // The box has exactly the line's length, and the count for the whole page is the same. The side
  // lines therefore do not reach past the end points. An upright line widens to the left and right
  // instead.
  EXPECT_EQ(Lit(10, 49, 90, 51), 3 * 81);
  EXPECT_EQ(LitOnPage(), 3 * 81);
  ClearDevice();
  Line(200, 10, 200, 90);
  EXPECT_EQ(Lit(199, 10, 201, 90), 3 * 81);
  EXPECT_EQ(LitOnPage(), 3 * 81);
}

// Pixel i of a dashed line, counted from its first end point, is lit
// when i mod 8 is 3 or more.
bool DashLit(int i) { return i % 8 >= 3; }

TEST(GraphLines, DashedPatternPixelByPixel) {
  const Segment dashed[] = {
      {5, 120, 65, 120}, {65, 122, 5, 122}, {300, 20, 300, 90}, {302, 90, 302, 20},
  };
  for (const Segment& s : dashed) {
    SCOPED_TRACE(testing::Message() << s.X1 << "," << s.Y1 << " - " << s.X2 << "," << s.Y2);
    OpenGraphicsDevice();
    SetLineStyle(DashedLn, 0, NormWidth);
    SetColor(7);
    Line(s.X1, s.Y1, s.X2, s.Y2);
    int steps = std::max(std::abs(s.X2 - s.X1), std::abs(s.Y2 - s.Y1));
    // Each comparison gives 1 or 0, so the difference is the direction, 1, 0 or -1. As the lines
    // are all level or upright, adding it i times reaches pixel i. A line walked backwards
    // therefore starts its pattern at its right or lower end.
    int sx = (s.X2 > s.X1) - (s.X2 < s.X1), sy = (s.Y2 > s.Y1) - (s.Y2 < s.Y1);
    for (int i = 0; i <= steps; ++i)
      EXPECT_EQ(GetPixel(s.X1 + sx * i, s.Y1 + sy * i), DashLit(i) ? 7 : 0) << "pixel " << i;
  }
}

TEST(GraphLines, DashesStartAfreshForEveryLine) {
  OpenGraphicsDevice();
  SetLineStyle(DashedLn, 0, NormWidth);
  // Two segments of 10 pixels: a running pattern would continue at pixel 10.
  MoveTo(0, 10);
  LineTo(9, 10);
  LineTo(9, 19);
  for (int i = 0; i <= 9; ++i) {
    // Pixel (9, 10) is the last one of the first line and the first one of the second, so either
    // of them may light it. Here both leave it dark, as 9 mod 8 is 1 and 0 is below 3.
    EXPECT_EQ(GetPixel(i, 10) != 0, DashLit(i) || (i == 9 && DashLit(0))) << i;
    if (i > 0) {
      // Pixel 1 of the second line tells the two behaviours apart. Started afresh it is dark,
      // while a running pattern would be at 11, and 11 mod 8 is 3, which is lit.
      EXPECT_EQ(GetPixel(9, 10 + i) != 0, DashLit(i)) << i;
    }
  }
  // A rectangle's edges each run from their top or left end, afresh, so
  // the dashes of opposite edges line up.
  ClearDevice();
  Rectangle(100, 100, 140, 130);
  EXPECT_EQ(GetPixel(100, 100), 0);
  // The corners are left out because two edges share them. (100, 130) is dark as pixel 0 of the
  // bottom edge, but lit as pixel 30 of the left edge, since 30 mod 8 is 6.
  for (int i = 1; i < 40; ++i) {
    EXPECT_EQ(GetPixel(100 + i, 100) != 0, DashLit(i)) << "top " << i;
    EXPECT_EQ(GetPixel(100 + i, 130) != 0, DashLit(i)) << "bottom " << i;
  }
  for (int i = 1; i < 30; ++i) {
    EXPECT_EQ(GetPixel(100, 100 + i) != 0, DashLit(i)) << "left " << i;
    EXPECT_EQ(GetPixel(140, 100 + i) != 0, DashLit(i)) << "right " << i;
  }
}

TEST(GraphLines, RejectedStylesLeaveMinusElevenAndChangeNothing) {
  const std::pair<int, int> rejected[] = {{-1, 1}, {5, 1}, {0, -1}, {0, 4}, {3, 7}, {INT_MAX, 1}};
  for (auto [style, thickness] : rejected) {
    SCOPED_TRACE(testing::Message() << style << "/" << thickness);
    OpenGraphicsDevice();
    SetLineStyle(DashedLn, 0, NormWidth);
    SetLineStyle(style, 0, thickness);
    EXPECT_EQ(GraphResult(), grError);
    Line(0, 0, 7, 0);
    // Of the eight pixels, 3 to 7 are lit. A solid line would give 8, and a thick one would add
    // pixels in row 1, which the count for the whole page would show.
    EXPECT_EQ(Lit(0, 0, 7, 0), 5) << "still dashed and thin";
    EXPECT_EQ(LitOnPage(), 5);
  }
}

TEST(GraphLines, UserPatternIsUsedForStyleFour) {
  OpenGraphicsDevice();
  // The top bit stands for pixel 0 and the lowest for pixel 15 of each run of 16. Over 32 pixels
  // that lights 0, 15, 16 and 31.
  SetLineStyle(4, 0x8001, NormWidth);
  Line(0, 0, 31, 0);
  EXPECT_EQ(LitOnPage(), 4);
  for (int x : {0, 15, 16, 31}) EXPECT_EQ(GetPixel(x, 0), 15) << x;
}

TEST(GraphLines, ClippedAtEveryEdgeWithoutWrapping) {
  struct Clip {
    Segment S;
    int Lit;  // pixels expected on the screen
  };
  // The counts follow from the part on the screen: -10 to 10 leaves columns 0 to 10, which are 11,
  // and 630 to 660 leaves 630 to 639, which are 10. From INT_MIN to INT_MAX the length itself no
  // longer fits into an int.
  const Clip clips[] = {
      {{-10, 5, 10, 5}, 11},          {{630, 7, 660, 7}, 10},
      {{50, -20, 50, 10}, 11},        {{52, 190, 52, 230}, 10},
      {{-100, -100, -1, -1}, 0},      {{640, 0, 700, 199}, 0},
      {{-1000000, 100, 1000000, 100}, 640},
      {{INT_MIN, 150, INT_MAX, 150}, 640},
      {{320, INT_MIN, 320, INT_MAX}, 200},
  };
  for (const Clip& c : clips) {
    SCOPED_TRACE(testing::Message() << c.S.X1 << "," << c.S.Y1 << " - " << c.S.X2 << "," << c.S.Y2);
    OpenGraphicsDevice();
    Line(c.S.X1, c.S.Y1, c.S.X2, c.S.Y2);
    EXPECT_EQ(LitOnPage(), c.Lit);
  }
  OpenGraphicsDevice();
  Line(630, 7, 660, 7);
  // Written on in memory without clipping, columns 640 to 660 of row 7 would land on columns 0 to
  // 20 of row 8.
  EXPECT_EQ(Lit(0, 8, 30, 8), 0) << "no wrap onto the next row";
  OpenGraphicsDevice();
  SetLineStyle(SolidLn, 0, ThickWidth);
  // One of the side lines of this thick line would lie at INT_MAX + 1, which an int cannot hold.
  // It must add nothing, so all the pixels counted come from the second line, in rows 99 to 101.
  Line(INT_MIN, INT_MAX, INT_MAX, INT_MAX);
  Line(INT_MIN, 100, INT_MAX, 100);
  EXPECT_EQ(LitOnPage(), 3 * 640) << "thick lines at the limits of int";
  // A steep line clipped at the top keeps its slope.
  OpenGraphicsDevice();
  Line(0, -100, 100, 100);
  // The line goes down two rows for each column, so it crosses row 0 at column 50. Moving the
  // first end point straight down to (0, 0) would change the slope and miss this pixel.
  EXPECT_EQ(GetPixel(50, 0), 15);
  EXPECT_EQ(GetPixel(100, 100), 15);
}

// ---------------------------------------------------------------------------
// Flood fill
// ---------------------------------------------------------------------------

TEST(GraphFill, FillInsideDiagonalWallsStaysInside) {
  OpenGraphicsDevice();
  // A diamond of one-pixel diagonal lines: only corners touch, but the
  // fill may not step through them.
  MoveTo(320, 20);
  LineTo(420, 100);
  LineTo(320, 180);
  LineTo(220, 100);
  LineTo(320, 20);
  // The copy is taken after the walls are drawn and before the fill, so any difference later on is
  // a pixel the fill painted.
  std::vector<uint8_t> before(PagePixels(0), PagePixels(0) + PageBytes);
  SetFillStyle(SolidFill, 4);
  FloodFill(320, 100, 15);
  int painted = 0;
  for (int i = 0; i < PageBytes; ++i) {
    if (PagePixels(0)[i] == before[i]) continue;
    ++painted;
    int x = i % ScreenWidth, y = i / ScreenWidth;
    // Inside the diamond: |x - 320| / 100 + |y - 100| / 80 < 1.
    EXPECT_LT(std::abs(x - 320) * 80 + std::abs(y - 100) * 100, 8000) << x << "," << y;
  }
  // The diamond's area is 200 * 160 / 2 = 16000. The bound leaves room for the pixels its walls
  // take up, yet fails for a fill that stops early.
  EXPECT_GT(painted, 15000);
  EXPECT_EQ(GetPixel(0, 0), 0);
  EXPECT_EQ(GetPixel(320, 19), 0);
  EXPECT_EQ(GetPixel(421, 100), 0);
}

TEST(GraphFill, FullPageFill) {
  OpenGraphicsDevice();
  SetFillStyle(SolidFill, 14);
  // The blank page holds no pixel of the border colour 15, so the screen's edges alone end the
  // fill.
  FloodFill(320, 100, 15);
  EXPECT_EQ(std::count(PagePixels(0), PagePixels(0) + PageBytes, 14), PageBytes);
}

TEST(GraphFill, SerpentineCorridorIsFilledToTheEnd) {
  OpenGraphicsDevice();
  // Walls every other column, open alternately at the bottom and the top:
  // one long corridor that a recursive fill would need 64000 frames for.
  for (int x = 1; x < ScreenWidth; x += 2)
    Line(x, (x / 2) % 2 ? 1 : 0, x, (x / 2) % 2 ? 199 : 198);
  SetFillStyle(SolidFill, 2);
  FloodFill(0, 0, 15);
  // Walls and fill together must make up the whole page. A black pixel left anywhere in the
  // corridor breaks the sum.
  EXPECT_EQ(std::count(PagePixels(0), PagePixels(0) + PageBytes, 2) +
                std::count(PagePixels(0), PagePixels(0) + PageBytes, 15),
            PageBytes);
}

TEST(GraphFill, OtherColoursAndEarlierFillsArePaintedOver) {
  OpenGraphicsDevice();
  Rectangle(10, 10, 100, 60);
  // A band of the fill colour and one of another colour across the box.
  SetColor(4);
  // The band runs the full height of the box. A fill that took its own colour for a border would
  // stop at column 40 and leave the right part empty.
  for (int x = 40; x < 44; ++x) Line(x, 11, x, 59);
  SetColor(9);
  Line(70, 11, 70, 59);
  SetFillStyle(SolidFill, 4);
  FloodFill(20, 30, 15);
  EXPECT_EQ(Lit(11, 11, 99, 59), 89 * 49);
  // Columns 11 to 99 and rows 11 to 59 make 89 * 49 pixels. Lit counts any colour, so this second
  // count is needed to show that the line of colour 9 was painted over as well.
  EXPECT_EQ(std::count(PagePixels(0), PagePixels(0) + PageBytes, 4), 89 * 49);
  EXPECT_EQ(GetPixel(10, 30), 15);
  EXPECT_EQ(GetPixel(5, 5), 0);
}

TEST(GraphFill, SeedOfTheBorderColourOrOffScreenPaintsNothing) {
  OpenGraphicsDevice();
  Rectangle(10, 10, 100, 60);
  SetFillStyle(SolidFill, 4);
  // This seed lies on the left edge itself. The three after it lie just off the screen on the
  // left, on the right and at the bottom.
  FloodFill(10, 30, 15);
  FloodFill(-1, 30, 15);
  FloodFill(640, 30, 15);
  FloodFill(20, 200, 15);
  EXPECT_EQ(std::count(PagePixels(0), PagePixels(0) + PageBytes, 4), 0);
  // The fill colour may be the border colour itself.
  SetFillStyle(SolidFill, 15);
  FloodFill(20, 20, 15);
  // The box now counts with its walls, 91 by 51. A filled pixel looks just like a border here, so
  // the fill cannot rely on colours alone to know where it has been.
  EXPECT_EQ(Lit(10, 10, 100, 60), 91 * 51);
  EXPECT_EQ(GetPixel(101, 30), 0);
}

// The plain definition: breadth first over the four neighbours.
std::vector<uint8_t> ReferenceFill(std::vector<uint8_t> page, int x, int y, uint8_t border,
                                   uint8_t fill) {
  // Visited pixels are marked apart from the page, because the fill colour may already be on the
  // page or be the border colour.
  std::vector<bool> seen(page.size());
  std::vector<int> queue;
  if (page[static_cast<std::size_t>(y * ScreenWidth + x)] != border) queue.push_back(y * ScreenWidth + x);
  // The queue grows while it is being read, which may move its memory. An index stays valid
  // through that, where an iterator would not.
  for (std::size_t next = 0; next < queue.size(); ++next) {
    int at = queue[next];
    // Several neighbours can queue the same pixel before its turn comes, so repeats are dropped
    // here.
    if (seen[static_cast<std::size_t>(at)]) continue;
    seen[static_cast<std::size_t>(at)] = true;
    page[static_cast<std::size_t>(at)] = fill;
    int ax = at % ScreenWidth, ay = at / ScreenWidth;
    const std::pair<int, int> steps[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (auto [dx, dy] : steps) {
      int nx = ax + dx, ny = ay + dy;
      // The range is checked on x and y before they become one index. Otherwise (640, 7) would
      // pass for (0, 8), and the fill would leak round the edge.
      if (nx < 0 || nx >= ScreenWidth || ny < 0 || ny >= ScreenHeight) continue;
      int n = ny * ScreenWidth + nx;
      if (!seen[static_cast<std::size_t>(n)] && page[static_cast<std::size_t>(n)] != border)
        queue.push_back(n);
    }
  }
  return page;
}

TEST(GraphFill, AgreesWithThePlainDefinitionOnRandomPages) {
  uint32_t seed = 7;
  // The fixed seed makes each run use the same pages. The arithmetic wraps at 32 bits, and the low
  // 8 bits are dropped because they repeat after short periods in a generator of this kind.
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    OpenGraphicsDevice();
    // Walls of colour 15 at a density near the point where regions merge,
    // and scattered pixels of other colours, the fill colour among them.
    uint32_t density = 25 + 5 * static_cast<uint32_t>(round % 4);
    for (int i = 0; i < PageBytes; ++i) {
      uint32_t roll = next() % 100;
      // The ten rolls above the density give scattered colours, and the remainder by 15 keeps the
      // border colour out of them. At density 25, rolls 25 to 34 give 10 to 14 and then 0 to 4, so
      // the fill colour 4 is among them.
      PagePixels(0)[i] = roll < density ? 15 : roll < density + 10 ? static_cast<uint8_t>(roll % 15) : 0;
    }
    int x = static_cast<int>(next() % ScreenWidth), y = static_cast<int>(next() % ScreenHeight);
    // Odd rounds fill with 4, and even rounds with the border colour itself, the case where
    // painted pixels look like walls.
    uint8_t fill = static_cast<uint8_t>(round % 2 ? 4 : 15);
    std::vector<uint8_t> before(PagePixels(0), PagePixels(0) + PageBytes);
    SetFillStyle(SolidFill, fill);
    FloodFill(x, y, 15);
    std::vector<uint8_t> want = ReferenceFill(before, x, y, 15, fill);
    ASSERT_TRUE(std::equal(want.begin(), want.end(), PagePixels(0)));
  }
}

TEST(GraphFill, EmptyPatternPaintsBlackAndHatchesAreRefused) {
  OpenGraphicsDevice();
  Rectangle(10, 10, 100, 60);
  SetFillStyle(SolidFill, 6);
  FloodFill(50, 30, 15);
  // Style 0 paints in black and ignores the colour given, so the area filled with 6 before becomes
  // blank again.
  SetFillStyle(0, 6);
  FloodFill(50, 30, 15);
  EXPECT_EQ(Lit(11, 11, 99, 59), 0);
  SetFillStyle(2, 6);
  EXPECT_EQ(GraphResult(), grError);
  SetFillStyle(SolidFill, 16);
  EXPECT_EQ(GraphResult(), grError);
  // The empty style must still be in force after both refusals. Had either call taken effect in
  // part, this fill could leave pixels that are not black.
  FloodFill(50, 30, 15);
  EXPECT_EQ(Lit(11, 11, 99, 59), 0) << "the refused styles changed nothing";
}

// ---------------------------------------------------------------------------
// Images
// ---------------------------------------------------------------------------

TEST(GraphImages, SizeCountsTheCornersInAnyOrder) {
  // The size of a one-pixel image stands for whatever is stored besides the pixels. Subtracting it
  // leaves 151 * 96 - 1, so each further pixel costs one byte and the test need not know the
  // header's size.
  std::size_t one = ImageSize(5, 5, 5, 5);
  EXPECT_EQ(ImageSize(0, 0, 150, 95) - one, 151u * 96u - 1);
  EXPECT_EQ(ImageSize(150, 95, 0, 0), ImageSize(0, 0, 150, 95));
  EXPECT_EQ(ImageSize(140, 0, 200, 15) - one, 61u * 16u - 1);
}

TEST(GraphImages, RoundTripReplacesEveryPixelBlackIncluded) {
  OpenGraphicsDevice();
  for (int y = 15; y <= 110; ++y)
    for (int x = 370; x <= 520; ++x)
      if ((x * 7 + y * 3) % 5 == 0) PagePixels(0)[y * ScreenWidth + x] = static_cast<uint8_t>((x + y) % 16);
  std::size_t size = ImageSize(370, 15, 520, 110);
  // The 32 extra bytes behind the image hold a known value, so that GetImage writing past the size
  // it announced shows up below.
  std::vector<unsigned char> image(size + 32, 0xA5);
  GetImage(370, 15, 520, 110, image.data());
  for (std::size_t i = size; i < image.size(); ++i) ASSERT_EQ(image[i], 0xA5) << "wrote past the size";
  std::vector<uint8_t> saved(PagePixels(0), PagePixels(0) + PageBytes);

  // The target already holds colour 9 everywhere: black pixels must land too.
  SetActivePage(1);
  std::memset(PagePixels(1), 9, PageBytes);
  PutImage(441, 15, image.data(), NormalPut);
  for (int y = 0; y < ScreenHeight; ++y)
    for (int x = 0; x < ScreenWidth; ++x) {
      bool inside = x >= 441 && x <= 591 && y >= 15 && y <= 110;
      // The image moves from column 370 to 441 in the same rows, so its source lies 71 columns to
      // the left in the saved page.
      int want = inside ? saved[static_cast<std::size_t>(y * ScreenWidth + x - 71)] : 9;
      ASSERT_EQ(GetPixel(x, y), want) << x << "," << y;
    }
}

TEST(GraphImages, ImagesAreClippedAtTheEdges) {
  OpenGraphicsDevice();
  SetColor(13);
  for (int y = 0; y <= 15; ++y) Line(140, y, 200, y);
  std::vector<unsigned char> image(ImageSize(140, 0, 200, 15));
  GetImage(140, 0, 200, 15, image.data());
  ClearDevice();
  PutImage(600, 190, image.data(), NormalPut);
  // From (600, 190) on, 40 columns and 10 rows remain on the screen out of the image's 61 by 16.
  EXPECT_EQ(LitOnPage(), 40 * 10);
  EXPECT_EQ(Lit(0, 0, 599, 199), 0) << "no wrap onto the next rows";
  ClearDevice();
  PutImage(-30, -5, image.data(), NormalPut);
  // Columns -30 to 30 leave 31 on the screen, and rows -5 to 10 leave 11. The clipped part must be
  // skipped in the image too, not just on the page.
  EXPECT_EQ(LitOnPage(), 31 * 11);
  // A rectangle reaching off the screen reads black there.
  std::vector<unsigned char> edge(ImageSize(630, 190, 649, 209));
  SetColor(15);
  Line(630, 190, 639, 190);
  GetImage(630, 190, 649, 209, edge.data());
  ClearDevice();
  PutImage(0, 0, edge.data(), NormalPut);
  // Of the 20 by 20 pixels taken, 10 by 10 were on the screen, and the line lit 10 of them. Any
  // other lit pixel would come from reading past the screen's edge.
  EXPECT_EQ(LitOnPage(), 10);
}

}  // namespace
