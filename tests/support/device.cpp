// device.cpp -- fixtures the tests share (see the header).
#include "support/device.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "state/runstate.h"
#include "platform/framebuffer.h"
#include "graphics/graph.h"
#include "rhythm/rhythm.h"
#include "support/scripted_display.h"

// Brings up graphics on the scripted display, counts lit pixels, reads files and loads dates into
// the run state for tests.
void OpenGraphicsDevice() {
  scripted::Reset();
  InitGraphState();
  // A failed ASSERT returns from this helper alone; the calling test runs on.
  ASSERT_GE(RegisterBGIdriver(EgaVgaDriverData), 0);
  ASSERT_EQ(RegisterBGIfont(TriplexFontData), TriplexFont);
  int16_t driver = EgaDriver, mode = EgaLoMode;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
}

// Both corners count, so Lit(0, 0, 1, 1) reads four pixels; reversed corners give 0.
int Lit(int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += GetPixel(x, y) != 0;
  return n;
}

int LitOnPage() { return Lit(0, 0, ScreenWidth - 1, ScreenHeight - 1); }

// A file that cannot be opened reads as "", just like an empty one; binary mode keeps any "\r\n".
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string TestDataPath(const std::string& name) { return std::string(TEST_DATA_DIR) + "/" + name; }

void ComputeChartFor(Date birth, int32_t month, int32_t year) {
  RunState.BirthMonth = birth.Month;
  RunState.BirthDay = birth.Day;
  RunState.BirthYear = birth.Year;
  // Called once all three birth fields are set.
  TakeBirthDate();
  RunState.ChartMonth = month;
  RunState.ChartYear = year;
  TakeChartMonth();
}
