// screen.cpp -- reading what a page or frame shows (see the header).
#include "support/screen.h"

#include <cctype>
#include <sstream>

#include "console/console.h"
#include "platform/framebuffer.h"
#include "support/device.h"

// Reads text back from pixels by comparing 8 x 8 cells with font glyphs. CellShows judges one
// cell, TextAt tries characters on it until one fits, and the console and message functions call
// TextAt with fixed places or colours. Matching is exact, so a cell with one stray pixel no longer
// matches its character. Differences compares whole frames instead, with no glyphs involved.
bool CellShows(const Frame& frame, int x, int y, unsigned char ch, int colour, int background) {
  if (x < 0 || y < 0 || x + 8 > frame.Width || y + 8 > frame.Height) return false;
  const uint8_t* rows = GlyphRows(ch);
  // The high bit of a row byte is the leftmost pixel: c = 0 tests 0x80, c = 7 tests 0x01.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      if (frame.At(x + c, y + r) != ((rows[r] & (0x80 >> c)) ? colour : background)) return false;
  return true;
}

std::string TextAt(const Frame& frame, int x, int y, int n, int colour) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    char shown = '?';
    // 255, the no-break space, shows as the blank of 32, found first.
    for (int ch = 32; ch <= 254 && shown == '?'; ++ch)
      if (CellShows(frame, x + 8 * i, y, static_cast<unsigned char>(ch), colour)) shown = static_cast<char>(ch);
    text += shown;
  }
  return text;
}

std::string ConsoleText(const Frame& frame, int column, int row, int n) {
  // Column 3, row 2 starts at pixel (16, 8).
  return TextAt(frame, 8 * (column - 1), 8 * (row - 1), n, ConsoleColour);
}

std::string ConsoleRow(const Frame& frame, int row) {
  std::string text = ConsoleText(frame, 1, row, ConsoleColumns);
  // For an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
  // empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool ShowsClosingQuestion(const Frame& frame) {
  constexpr int Yellow = 14;
  return TextAt(frame, 0, 40, static_cast<int>(ClosingQuestion.size()), Yellow) == ClosingQuestion;
}

bool ShowsPrinterMessage(const Frame& frame) {
  constexpr int LightRed = 12;
  return TextAt(frame, 0, 60, static_cast<int>(PrinterMessage.size()), LightRed) == PrinterMessage;
}

std::string Differences(const Frame& actual, const Frame& expected) {
  if (actual.Width != expected.Width || actual.Height != expected.Height) return "no frame";
  std::ostringstream out;
  // Counts every differing pixel, but just the first six are written out, so a wholly wrong frame
  // still gives a short message.
  int count = 0;
  for (int y = 0; y < actual.Height; ++y)
    for (int x = 0; x < actual.Width; ++x)
      if (actual.At(x, y) != expected.At(x, y) && count++ < 6)
        out << "(" << x << "," << y << ") got " << actual.At(x, y) << " want " << expected.At(x, y) << "; ";
  if (count > 0) out << count << " pixels differ";
  return out.str();
}

Frame ReviewedFrame(const std::string& name) { return LoadFrame(TestDataPath(name)); }

// Each replaced character gets its own '_': "July, 1994" gives "July__1994".
std::string TestName(const std::string& description) {
  std::string name;
  for (char ch : description) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}
