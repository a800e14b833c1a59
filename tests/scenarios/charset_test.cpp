// charset_test.cpp -- names as people type them, through biorhythm-headless:
// UTF-8 on standard input, the code page 437 glyphs on page 0 and in the
// chart's header, and UTF-8 in the report. Each expected cell is drawn here
// from the font table, for a code written out by hand.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "support/run_headless.h"

namespace {

constexpr int EchoGrey = 7, LightBlue = 9;
constexpr int NameColumn = 25, NameRow = 4;     // where the name is typed
constexpr int HeaderX = 150 + 8 * 15, HeaderY = 15;  // after "Calculated for "

struct NameCase {
  const char* Label;
  std::string Typed;    // UTF-8 bytes on standard input
  std::string Codes;    // the name in code page 437, by hand
  std::string Printed;  // the name in the report, UTF-8
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const NameCase NameCases[] = {
    {"ASCII", "Sample", "Sample", "Sample"},
    {"JoseMueller", "Jos\xC3\xA9 M\xC3\xBCller", "Jos\x82 M\x81ller", "Jos\xC3\xA9 M\xC3\xBCller"},
    {"ZoeNandu", "Zo\xC3\xAB \xC3\x91" "and\xC3\xBA", "Zo\x89 \xA5" "and\xA3", "Zo\xC3\xAB \xC3\x91" "and\xC3\xBA"},
    {"FraeuleinGroesse", "Fr\xC3\xA4ulein Gr\xC3\xB6\xC3\x9F" "e", "Fr\x84ulein Gr\x94\xE1" "e",
     "Fr\xC3\xA4ulein Gr\xC3\xB6\xC3\x9F" "e"},
    // g with breve and o with stroke are not in the set: they are dropped.
    {"CaglaLosesTheBreveG", "\xC3\x87" "a\xC4\x9Fla", "\x80" "ala", "\xC3\x87" "ala"},
    {"SorenLosesTheSlashedO", "S\xC3\xB8ren", "Sren", "Sren"},
    // A stray byte, a cut-off sequence, an overlong form and a surrogate.
    {"InvalidUtf8", "A\xFF" "b\xC3" "c\xC0\xAF" "d\xED\xA0\x80" "e", "Abcde", "Abcde"},
    {"LongestLineOfAccents", Repeat("\xC3\xA9", 130), std::string(126, '\x82'), Repeat("\xC3\xA9", 126)},
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.Label; }

// Where the 8 x 8 cell at (x, y) differs from code's glyph in colour on black.
std::string CellDifference(const Frame& f, int x, int y, unsigned char code, int colour) {
  const uint8_t* glyph = GlyphRows(code);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      int want = (glyph[r] & (0x80 >> c)) ? colour : 0;
      if (f.At(x + c, y + r) != want) {
        std::ostringstream out;
        out << "cell at (" << x << "," << y << ") is not code " << int(code);
        return out.str();
      }
    }
  return "";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0, end;
  while ((end = text.find("\r\n", at)) != std::string::npos) {
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  lines.push_back(text.substr(at));
  return lines;
}

const std::string Birth = "11 20 1955", Month = "7 1994";

class TypedName : public ::testing::TestWithParam<NameCase> {};

// The name as typed, with the input ending before Enter: the exit frame shows
// the echo on page 0, from column 25 of row 4 on, wrapping after column 80.
TEST_P(TypedName, EchoShowsTheGlyphs) {
  const NameCase& c = GetParam();
  HeadlessRun run = RunHeadless("\n" + c.Typed);
  ASSERT_FALSE(run.Trace.empty());
  ASSERT_EQ(run.Trace.back().Kind, "exit");
  Frame f = run.FrameAt(run.Trace.size() - 1);
  ASSERT_EQ(f.Width, ScreenWidth);
  int column = NameColumn, row = NameRow;
  for (unsigned char code : c.Codes) {
    EXPECT_EQ(CellDifference(f, 8 * (column - 1), 8 * (row - 1), code, EchoGrey), "");
    if (++column > 80) {
      column = 1;
      ++row;
    }
  }
  // Nothing was echoed after the name.
  EXPECT_EQ(CellDifference(f, 8 * (column - 1), 8 * (row - 1), ' ', EchoGrey), "");
}

// The chart's header shows the name, as far as whole cells fit the screen.
TEST_P(TypedName, ChartHeaderShowsTheGlyphs) {
  const NameCase& c = GetParam();
  HeadlessRun run = RunHeadless(KeysUpToChart(c.Typed, Birth, Month));
  std::vector<std::size_t> reads;
  for (std::size_t i = 0; i < run.Trace.size(); ++i)
    if (run.Trace[i].Kind == "read") reads.push_back(i);
  ASSERT_GT(reads.size(), 4u) << "the run reached the print question";
  Frame f = run.FrameAt(reads[4]);
  const std::string after = "     (11/20/1955)";
  std::string shown = c.Codes + after;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    int x = HeaderX + 8 * static_cast<int>(i);
    if (x + 8 > ScreenWidth) break;
    EXPECT_EQ(CellDifference(f, x, HeaderY, static_cast<unsigned char>(shown[i]), LightBlue), "") << i;
  }
}

// The report holds the name as UTF-8; every other line is byte for byte the
// one of the same chart for an ASCII name.
TEST_P(TypedName, ReportHoldsTheNameAsUtf8) {
  const NameCase& c = GetParam();
  HeadlessRun ascii = RunHeadless(KeysUpToChart("Sample", Birth, Month) + "Y\nN\n");
  HeadlessRun typed = RunHeadless(KeysUpToChart(c.Typed, Birth, Month) + "Y\nN\n");
  ASSERT_EQ(typed.ExitCode, 0) << typed.Err;
  std::vector<std::string> want = Lines(ascii.Printed), got = Lines(typed.Printed);
  ASSERT_EQ(got.size(), want.size());
  const std::size_t nameLine = 7;
  ASSERT_EQ(want[nameLine], "   Calculated For Sample  (11/20/1955)");
  EXPECT_EQ(got[nameLine], "   Calculated For " + c.Printed + "  (11/20/1955)");
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (i == nameLine) continue;
    EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Names, TypedName, ::testing::ValuesIn(NameCases),
                         [](const auto& testCase) { return std::string(testCase.param.Label); });

}  // namespace
