// picture_face.h -- the terminal's picture face: the shown page as 80 x 25
// character cells, one for each 8 x 8 cell of the screen. The texts the
// program drew in the 8 x 8 font are found again on the page and written as
// their characters at the nearest cell, in their colour; the echo and every
// other cell that holds a glyph exactly are that character; the rest are
// block or braille patterns nearest their pixels, in the cell's two main
// colours. Only the cells that changed are written. Pure: it reads the pixels
// and returns what to write. Called by display_terminal.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/framebuffer.h"

constexpr int FaceColumns = ScreenWidth / 8;   // 80
constexpr int FaceRows = ScreenHeight / 8;     // 25

// One character cell: a Unicode character in two of the 16 colours.
struct TerminalCell {
  char32_t Character = U' ';
  uint8_t Foreground = 7;
  uint8_t Background = 0;
  bool operator==(const TerminalCell&) const = default;
};
using CellGrid = std::array<TerminalCell, FaceColumns * FaceRows>;

// A text of the 8 x 8 font where it lies on its page.
struct PlacedText {
  int X = 0, Y = 0;      // its first character's top left pixel
  uint8_t Colour = 0;
  std::string Codes;     // code page 437
};

// The texts drawn on each page: those not yet looked for, and those found.
struct PageTexts {
  std::vector<std::string> Unplaced[PageCount];  // code page 437
  std::vector<PlacedText> Placed[PageCount];
};

// A text drawn on page (DisplayText's Drawn, as UTF-8): looked for on the
// page when it is next shown.
void NoteDrawnText(PageTexts& texts, int page, const std::string& utf8);
// Where a text of code page 437 lies on the pixels, each place it is found
// (every character's glyph in one colour, its other pixels not of it).
std::vector<PlacedText> FindText(const uint8_t* pixels, const std::string& codes);
// The shown page (pixels, page number) as cells: its noted texts looked for,
// those no longer there forgotten. Colourless: the terminal shows no colour,
// and the patterns of blue, green and red are of three families (braille,
// blocks, shades), so that the curves stay told apart.
void PictureCells(PageTexts& texts, int page, const uint8_t* pixels, CellGrid& cells, bool colourless = false);

// How many colours the terminal shows, as the face uses them.
enum class ColourDepth { None, Eight, Sixteen, Palette256, Direct };
// The depth for a terminal of this many colours (terminfo), COLORTERM and
// NO_COLOR (null when unset).
ColourDepth ChooseColourDepth(int terminfoColours, const char* colorTerm, const char* noColor);
// The terminal's own number of a PC colour (0..15) for its 8- or 16-colour
// setaf and setab: the PC orders red and blue the other way round.
int AnsiColour(int pcColour);
// The 256-colour palette's entry nearest an EGA colour.
int Palette256Colour(int pcColour);

// The terminal strings a cell writer uses (tty.h's, or a test's).
struct CellStrings {
  std::function<std::string(int, int)> CursorTo;  // row, column (0-based)
  std::function<std::string(int)> Foreground;      // setaf
  std::function<std::string(int)> Background;      // setab
  std::string Plain, Bold;                          // sgr0, bold
  ColourDepth Depth = ColourDepth::Sixteen;
  bool LastCellSafe = true;                         // the bottom right cell can be written
};

// What the terminal shows now, as far as the writer knows.
struct CellWriter {
  CellGrid Shown;
  bool Known = false;  // Shown is on the screen (false: write every cell)
};

// The writes that turn what is shown into cells: only the cells that differ,
// the cursor moved only where a cell does not follow the last written.
std::string WriteCells(CellWriter& writer, const CellGrid& cells, const CellStrings& strings);
// The bytes of one character as UTF-8.
std::string Utf8Of(char32_t c);
