// terminal_faces_test.cpp -- the terminal display's pure parts: its input
// decoder (bytes and escape sequences to keys, pastes and suspends), its
// plain face (the program's text as lines) and its picture face (the page as
// character cells, their colours and the writes that show them).
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "platform/framebuffer.h"
#include "terminal/picture_face.h"
#include "terminal/plain_face.h"
#include "terminal/terminal_input.h"

namespace {

// ---- Input ----

// An event as the test writes it: a key's code, "paste:TEXT" or "suspend".
std::vector<std::string> Described(const std::vector<TerminalEvent>& events) {
  std::vector<std::string> out;
  for (const TerminalEvent& event : events) {
    if (event.What == TerminalEvent::Key) out.push_back(std::to_string(event.Code));
    else if (event.What == TerminalEvent::Paste) out.push_back("paste:" + event.Text);
    else out.push_back("suspend");
  }
  return out;
}

std::string Code(int key) { return std::to_string(key); }

struct InputCase {
  const char* Name;
  std::vector<std::string> Reads;  // the bytes of each read, in order
  std::vector<std::string> Expected;
};

const InputCase InputCases[] = {
    {"Letters", {"aZ"}, {Code('a'), Code('Z')}},
    {"AccentedLettersAsCodePage437", {"\xC3\xA9\xC3\x9F"}, {Code(130), Code(225)}},
    {"CharacterSplitOverReads", {"\xC3", "\xA9"}, {Code(130)}},
    {"CharacterTheSetLacks", {"\xE2\x82\xAC"}, {}},
    {"EnterAsCarriageReturn", {"\r"}, {Code(KeyEnter)}},
    {"BackspaceAsDelete", {"\x7F"}, {Code(KeyBackspace)}},
    {"CtrlCIsBreak", {"\x03"}, {Code(KeyBreak)}},
    {"EditingKeys", {"\x01\x04\x06\x13"}, {Code(KeyCtrlA), Code(KeyCtrlD), Code(KeyCtrlF), Code(KeyCtrlS)}},
    {"CtrlZSuspends", {"\x1A"}, {"suspend"}},
    {"ArrowIsNoKey", {"\x1B[A\x1BOB"}, {}},
    {"DeleteAndFunctionKeysAreNoKeys", {"\x1B[3~\x1B[15;5~"}, {}},
    {"SequenceSplitOverReads", {"\x1B", "[", "1;5D", "x"}, {Code('x')}},
    {"KeypadEnter", {"\x1BOM"}, {Code(KeyEnter)}},
    {"EscapeThenLetter", {"\x1Bx"}, {Code(KeyEscape), Code('x')}},
    {"EscapeTwice", {"\x1B\x1B["}, {Code(KeyEscape)}},
    {"BracketedPasteIsOneText", {"a\x1B[200~l1\r\n\x03\xC3\xA9\x1B[201~b"}, {Code('a'), "paste:l1\r\n\x03\xC3\xA9", Code('b')}},
    {"PasteSplitOverReads", {"\x1B[20", "0~x\x1B[2", "01~"}, {"paste:x"}},
};

class TerminalInputCases : public testing::TestWithParam<InputCase> {};

TEST_P(TerminalInputCases, GivesTheKeysTyped) {
  TerminalInput input;
  std::vector<std::string> got;
  for (const std::string& bytes : GetParam().Reads) {
    auto events = Described(DecodeTerminalInput(input, bytes));
    got.insert(got.end(), events.begin(), events.end());
  }
  EXPECT_EQ(got, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Bytes, TerminalInputCases, testing::ValuesIn(InputCases),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST(TerminalInput, EscapeAloneIsTheEscapeKeyOnceItsTimeRunsOut) {
  TerminalInput input;
  EXPECT_TRUE(DecodeTerminalInput(input, "\x1B").empty());
  EXPECT_TRUE(EscapeHeld(input));
  EXPECT_EQ(Described(EscapeAlone(input)), std::vector<std::string>{Code(KeyEscape)});
  EXPECT_FALSE(EscapeHeld(input));
  EXPECT_EQ(Described(DecodeTerminalInput(input, "[A")), (std::vector<std::string>{Code('['), Code('A')}));
}

// ---- The plain face ----

// A run of the face: texts and waits, and everything it wrote.
struct PlainRun {
  PlainFace Face;
  std::string Written;
  void Text(TextKind kind, const std::string& text = "") { Written += PlainText(Face, kind, text); }
  void Wait(WaitKind kind) { Written += PlainWaitBegins(Face, kind); }
};

TEST(PlainFace, EachStepOnceInOrderWithItsPromptBeforeTheEcho) {
  PlainRun run;
  run.Text(TextKind::Drawn, "Biorhythm charting");
  run.Wait(WaitKind::Delay);
  run.Wait(WaitKind::Delay);  // nothing new drawn: nothing said again
  run.Wait(WaitKind::Read);   // the title's read
  run.Text(TextKind::LineEnd);
  run.Text(TextKind::Drawn, "Welcome to my Biorhythm program");
  run.Text(TextKind::Drawn, "   ");
  run.Text(TextKind::Drawn, "Please enter your name: ");
  run.Wait(WaitKind::Read);
  run.Text(TextKind::Typed, "Sam");
  run.Text(TextKind::RubOut);
  run.Text(TextKind::Typed, "\xC3\xA9");
  run.Text(TextKind::LineEnd);
  run.Wait(WaitKind::Read);  // the rest of the line's answer: no prompt again
  EXPECT_EQ(run.Written,
            "Biorhythm charting\n"
            "Press Enter to begin. \n"
            "Welcome to my Biorhythm program\n"
            "Please enter your name: Sam\b \b\xC3\xA9\n");
}

TEST(PlainFace, ChartIsItsCaptionLegendAndOneLineADayThenTheQuestion) {
  PlainRun run;
  run.Wait(WaitKind::Read);
  run.Text(TextKind::LineEnd);
  run.Text(TextKind::Drawn, "July");
  run.Text(TextKind::Drawn, "    DO YOU WANT A PRINT OUT? (Y/N)");
  run.Text(TextKind::Table,
           "Biorhythm of Sam, born 1/2/1950, for July 1994\nDay\tPhysical\tEmotional\tIntellectual\n"
           "1\thigh\tlow\tat the median\n2\tabove the median\tbelow the median\tnone (before birth)");
  run.Wait(WaitKind::Read);
  EXPECT_EQ(run.Written,
            "Press Enter to begin. \n"
            "Biorhythm of Sam, born 1/2/1950, for July 1994\n"
            "Each day's letters: Physical, Emotional, Intellectual; A high, B above the median, * at the median, C "
            "below the median, D low.\n"
            "Day 1: A D * (high, low, at the median)\n"
            "Day 2: B C   (above the median, below the median, none (before birth))\n"
            "DO YOU WANT A PRINT OUT? (Y/N) ");
}

// A month of 31 days, every day "high, low, at the median" but day 9's.
std::string MonthTable() {
  std::string text = "Biorhythm of Sam, born 1/2/1950, for July 1994\nDay\tPhysical\tEmotional\tIntellectual";
  for (int day = 1; day <= 31; ++day)
    text += "\n" + std::to_string(day) + (day == 9 ? "\tlow\tbelow the median\thigh" : "\thigh\tlow\tat the median");
  return text;
}

// A chart taller than the terminal would scroll its first days away from a
// screen reader that reads the screen: the days share lines until it fits.
struct ChartFitCase {
  int Rows;       // the terminal's height; 0: unknown
  int DaysALine;  // what the face must give
};

class PlainChartFit : public testing::TestWithParam<ChartFitCase> {};

TEST_P(PlainChartFit, EveryDayOnceInOrderWithinTheTerminalsHeight) {
  PlainRun run;
  run.Face.Reads = 1;
  run.Face.Rows = GetParam().Rows;
  run.Text(TextKind::Drawn, "DO YOU WANT A PRINT OUT? (Y/N)");
  run.Text(TextKind::Table, MonthTable());
  run.Wait(WaitKind::Read);
  std::vector<std::string> lines;
  std::istringstream in(run.Written);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "Biorhythm of Sam, born 1/2/1950, for July 1994");
  EXPECT_EQ(lines.back(), "DO YOU WANT A PRINT OUT? (Y/N) ");
  int days = 31, perLine = GetParam().DaysALine;
  EXPECT_EQ(lines.size(), 3u + static_cast<std::size_t>((days + perLine - 1) / perLine));
  if (GetParam().Rows > 0) {
    EXPECT_LE(lines.size(), static_cast<std::size_t>(GetParam().Rows));
  }
  std::string all = run.Written;
  std::size_t at = 0;
  for (int day = 1; day <= days; ++day) {
    std::string letters = day == 9 ? "D C A" : "A D *";
    std::string text = "Day " + std::to_string(day) + ": " + letters + (perLine == 1 ? " (" : ".");
    std::size_t found = all.find(text, at);
    ASSERT_NE(found, std::string::npos) << "day " << day << " as \"" << text << "\" after offset " << at;
    at = found + text.size();
  }
}

const ChartFitCase ChartFitCases[] = {
    {0, 1},   // a log, a pipe: one line a day
    {34, 1},  // just tall enough for one line a day
    {33, 2},  // a row short
    {24, 2},  // GNOME Terminal's default
    {14, 3},
    {5, 16},
};

INSTANTIATE_TEST_SUITE_P(Rows, PlainChartFit, testing::ValuesIn(ChartFitCases),
                         [](const auto& param) { return "Rows" + std::to_string(param.param.Rows); });

TEST(PlainFace, ARefusedEntryGivesItsMessageThenTheQuestionAgain) {
  PlainRun run;
  run.Face.Reads = 1;  // past the title
  run.Text(TextKind::Drawn, "like this:  7 1994");
  run.Wait(WaitKind::Read);
  run.Text(TextKind::Typed, "13 1994");
  run.Text(TextKind::LineEnd);
  run.Text(TextKind::Drawn, "Month must be 1 to 12");
  run.Wait(WaitKind::Delay);
  run.Text(TextKind::Drawn, "like this:  7 1994");
  run.Wait(WaitKind::Read);
  EXPECT_EQ(run.Written, "like this:  7 1994 13 1994\nMonth must be 1 to 12\nlike this:  7 1994 ");
}

TEST(PlainFace, APrintedReportIsSaidBeforeTheNextQuestion) {
  PlainRun run;
  run.Face.Reads = 1;
  run.Text(TextKind::Printed, "67");
  run.Text(TextKind::Drawn, "Would you like another?  (Y/N)  ");
  run.Wait(WaitKind::Read);
  EXPECT_EQ(run.Written,
            "The report was printed: 67 lines. A high, B above the median, * at the median, C below the median, D "
            "low.\nWould you like another?  (Y/N) ");
}

TEST(PlainFace, TheEndSaysHowTheProgramEnded) {
  PlainRun run;
  run.Face.Reads = 1;
  run.Text(TextKind::Drawn, "Please enter your name:");
  run.Wait(WaitKind::Read);
  run.Text(TextKind::Typed, "^C");
  run.Text(TextKind::LineEnd);
  EXPECT_EQ(run.Written + PlainEnd(run.Face, 255),
            "Please enter your name: ^C\nThe program was stopped by Ctrl-Break (exit code 255).\n");
  PlainFace midLine;
  midLine.MidLine = true;
  EXPECT_EQ(PlainEnd(midLine, 0), "\nThe program ended: no other chart was wanted (exit code 0).\n");
  EXPECT_EQ(EndSentence(2), "The program ended with exit code 2.");
}

// ---- The picture face ----

// A page of the test's own: black, with what each test paints on it.
struct Page {
  std::vector<uint8_t> Pixels = std::vector<uint8_t>(PageBytes, 0);
  // Draws text as OutTextXY does: each glyph's lit pixels only.
  void Text(int x, int y, const std::string& codes, uint8_t colour) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const uint8_t* rows = GlyphRows(static_cast<unsigned char>(codes[i]));
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
          if (rows[r] & (0x80 >> c)) Pixels[(y + r) * ScreenWidth + x + 8 * static_cast<int>(i) + c] = colour;
    }
  }
  void Row(int y, int x1, int x2, uint8_t colour) {
    for (int x = x1; x <= x2; ++x) Pixels[y * ScreenWidth + x] = colour;
  }
};

const TerminalCell& CellAt(const CellGrid& cells, int column, int row) { return cells[row * FaceColumns + column]; }

TEST(PictureFace, ADrawnTextIsItsCharactersAtTheNearestCellsInItsColour) {
  Page page;
  page.Text(13, 60, "Yes: \x82t\xEB", 14);  // "Yes: étδ"; y 60 lies between rows 7 and 8
  page.Row(100, 0, 639, 9);                   // something else on the page
  PageTexts texts;
  NoteDrawnText(texts, 2, "Yes: \xC3\xA9t\xCE\xB4");  // as UTF-8, as the seam gives it
  CellGrid cells;
  PictureCells(texts, 2, page.Pixels.data(), cells);
  const std::u32string expected = U"Yes: \u00E9t\u03B4";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TerminalCell& cell = CellAt(cells, 2 + static_cast<int>(i), 8);  // (13 + 4) / 8, (60 + 4) / 8
    EXPECT_EQ(cell.Character, expected[i]) << i;
    if (expected[i] != U' ') {
      EXPECT_EQ(cell.Foreground, 14) << i;
    }
  }
  // The glyphs' pixels in the row above are the text's, not a pattern.
  for (int column = 0; column < FaceColumns; ++column) EXPECT_EQ(CellAt(cells, column, 7).Character, U' ') << column;
}

TEST(PictureFace, ATextGoneFromItsPageIsForgotten) {
  Page page;
  page.Text(13, 60, "Yes", 14);
  PageTexts texts;
  NoteDrawnText(texts, 0, "Yes");
  CellGrid cells;
  PictureCells(texts, 0, page.Pixels.data(), cells);
  ASSERT_EQ(texts.Placed[0].size(), 1u);
  Page cleared;
  PictureCells(texts, 0, cleared.Pixels.data(), cells);
  EXPECT_TRUE(texts.Placed[0].empty());
  EXPECT_EQ(CellAt(cells, 2, 8).Character, U' ');
}

TEST(PictureFace, AnAlignedGlyphIsItsCharacterWithoutAnyText) {
  Page page;
  page.Text(8 * 5, 8 * 3, "A\xDB", 7);  // the echo's cells: A, and the full block (a pattern)
  PageTexts texts;
  CellGrid cells;
  PictureCells(texts, 0, page.Pixels.data(), cells);
  EXPECT_EQ(CellAt(cells, 5, 3), (TerminalCell{U'A', 7, 0}));
  EXPECT_EQ(CellAt(cells, 6, 3).Character, U' ');  // all one colour: a blank in it
  EXPECT_EQ(CellAt(cells, 6, 3).Background, 7);
}

TEST(PictureFace, LinesArePatternsNearestTheirPixels) {
  Page page;
  page.Row(1, 0, 15, 12);  // the top of cells 0 and 1 of row 0
  page.Row(6, 20, 23, 12); // the lower left of cell 2 of row 0
  for (int y = 8; y < 16; ++y) page.Row(y, 32, 35, 10);  // the left half of cell 4 of row 1
  PageTexts texts;
  CellGrid cells;
  PictureCells(texts, 0, page.Pixels.data(), cells);
  EXPECT_EQ(CellAt(cells, 0, 0), (TerminalCell{U'\u2809', 12, 0}));  // braille dots 1 and 4: the top row
  EXPECT_EQ(CellAt(cells, 1, 0), (TerminalCell{U'\u2809', 12, 0}));
  EXPECT_EQ(CellAt(cells, 2, 0), (TerminalCell{U'\u2880', 12, 0}));  // dot 8: the lower right
  EXPECT_EQ(CellAt(cells, 4, 1), (TerminalCell{U'\u258C', 10, 0}));  // the left half block
  EXPECT_EQ(CellAt(cells, 3, 0), (TerminalCell{U' ', 7, 0}));
}

// Without colour, the three curves' colours (blue, green, red) keep
// patterns of their own: the legend's samples match their curves.
TEST(PictureFace, WithoutColourEachCurveColourHasItsOwnPattern) {
  Page page;
  page.Row(1, 0, 7, 1);    // blue, in cell 0
  page.Row(1, 8, 15, 2);   // green, in cell 1
  page.Row(1, 16, 23, 4);  // red, in cell 2
  page.Text(24, 0, "\xC4", 2);  // green in the box-drawing line's own pixels, in cell 3
  PageTexts texts;
  CellGrid cells;
  PictureCells(texts, 0, page.Pixels.data(), cells, true);
  EXPECT_EQ(CellAt(cells, 0, 0).Character, U'\u2809');  // braille: the top dots
  EXPECT_EQ(CellAt(cells, 1, 0).Character, U'\u2580');  // the upper half block
  EXPECT_EQ(CellAt(cells, 2, 0).Character, U'\u2591');  // a light shade
  EXPECT_NE(CellAt(cells, 3, 0).Character, U'\u2500');  // a block pattern, not the set's line
  PictureCells(texts, 0, page.Pixels.data(), cells);
  EXPECT_EQ(CellAt(cells, 3, 0).Character, U'\u2500');
  EXPECT_EQ(CellAt(cells, 1, 0).Character, U'\u2809');  // with colour, all are braille
  EXPECT_EQ(CellAt(cells, 2, 0).Character, U'\u2809');
}

// The PC orders its colours blue, green, cyan, red; the terminal red,
// green, yellow, blue: each PC colour by its name.
TEST(PictureFace, ColoursMapByName) {
  const int ansiBlack = 0, ansiRed = 1, ansiGreen = 2, ansiYellow = 3, ansiBlue = 4, ansiMagenta = 5, ansiCyan = 6,
            ansiWhite = 7, bright = 8;
  const int expected[16] = {ansiBlack,          ansiBlue,          ansiGreen,           ansiCyan,
                            ansiRed,            ansiMagenta,       ansiYellow,          ansiWhite,
                            bright + ansiBlack, bright + ansiBlue, bright + ansiGreen,  bright + ansiCyan,
                            bright + ansiRed,   bright + ansiMagenta, bright + ansiYellow, bright + ansiWhite};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColour(pc), expected[pc]) << pc;
  // The 256-colour cube's entries nearest the EGA's: brown AA5500 is (175, 95, 0).
  EXPECT_EQ(Palette256Colour(0), 16);
  EXPECT_EQ(Palette256Colour(6), 16 + 36 * 3 + 6 * 1);
  EXPECT_EQ(Palette256Colour(15), 231);
  EXPECT_EQ(Palette256Colour(8), 240);  // 555555: the grey ramp's 88 is nearer than the cube's 95
}

TEST(PictureFace, ColourDepthFromTerminfoColortermAndNoColor) {
  struct DepthCase {
    int Colours;
    const char* ColorTerm;
    const char* NoColor;
    ColourDepth Expected;
  };
  const DepthCase cases[] = {
      {8, nullptr, nullptr, ColourDepth::Eight},         {16, nullptr, nullptr, ColourDepth::Sixteen},
      {256, nullptr, nullptr, ColourDepth::Palette256},  {256, "truecolor", nullptr, ColourDepth::Direct},
      {8, "24bit", nullptr, ColourDepth::Direct},        {0, "truecolor", nullptr, ColourDepth::None},
      {256, "truecolor", "1", ColourDepth::None},        {256, nullptr, "", ColourDepth::Palette256},
  };
  for (const DepthCase& c : cases)
    EXPECT_EQ(ChooseColourDepth(c.Colours, c.ColorTerm, c.NoColor), c.Expected)
        << c.Colours << " " << (c.ColorTerm ? c.ColorTerm : "-") << " " << (c.NoColor ? c.NoColor : "-");
}

CellStrings FakeStrings(ColourDepth depth) {
  CellStrings strings;
  strings.CursorTo = [](int row, int column) { return "<" + std::to_string(row) + "," + std::to_string(column) + ">"; };
  strings.Foreground = [](int colour) { return "{f" + std::to_string(colour) + "}"; };
  strings.Background = [](int colour) { return "{b" + std::to_string(colour) + "}"; };
  strings.Plain = "|";
  strings.Bold = "!";
  strings.Depth = depth;
  return strings;
}

TEST(PictureFace, OnlyTheCellsThatChangedAreWritten) {
  CellGrid cells;
  cells.fill(TerminalCell{});
  CellWriter writer;
  CellStrings strings = FakeStrings(ColourDepth::Sixteen);
  std::string first = WriteCells(writer, cells, strings);
  EXPECT_EQ(first.substr(0, 15), "<0,0>|{f7}{b0} ");  // every cell at the first write, once placed
  EXPECT_EQ(first.find("<0,1>"), std::string::npos);
  EXPECT_EQ(WriteCells(writer, cells, strings), "");
  cells[3 * FaceColumns + 5] = {U'S', 7, 0};
  cells[3 * FaceColumns + 6] = {U'\u00E9', 12, 1};
  EXPECT_EQ(WriteCells(writer, cells, strings), "<3,5>|{f7}{b0}S|{f9}{b4}\xC3\xA9");
}

TEST(PictureFace, EightColoursShowBrightThroughBoldAndNoColourShowsNone) {
  CellGrid cells;
  cells.fill(TerminalCell{});
  CellWriter eight;
  CellStrings strings = FakeStrings(ColourDepth::Eight);
  WriteCells(eight, cells, strings);
  cells[0] = {U'x', 14, 9};
  EXPECT_EQ(WriteCells(eight, cells, strings), "<0,0>|!{f3}{b4}x");
  CellWriter none;
  strings.Depth = ColourDepth::None;
  WriteCells(none, cells, strings);
  cells[0] = {U'y', 12, 3};
  EXPECT_EQ(WriteCells(none, cells, strings), "<0,0>y");
}

}  // namespace
