// picture_face.cpp -- the page as character cells, and the writes that show
// them (picture_face.h). Touches only the records it is given and the
// font's glyphs.
#include "terminal/picture_face.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/cp437.h"

namespace {

constexpr int Cell = 8;

// ---- The font's glyphs ----

uint64_t GlyphBits(unsigned char code) {
  const uint8_t* rows = GlyphRows(code);
  uint64_t bits = 0;
  for (int r = 0; r < Cell; ++r) bits = bits << 8 | rows[r];
  return bits;
}

// Each glyph's pixels as 64 bits (row 0 first, bit 7 leftmost) to the first
// code that shows them; the blank and the full block are patterns, not text.
const std::unordered_map<uint64_t, unsigned char>& GlyphCodes() {
  static const auto codes = [] {
    std::unordered_map<uint64_t, unsigned char> map;
    for (int code = 33; code <= 254; ++code) {
      uint64_t bits = GlyphBits(static_cast<unsigned char>(code));
      if (bits != 0 && bits != ~uint64_t{0}) map.emplace(bits, static_cast<unsigned char>(code));
    }
    return map;
  }();
  return codes;
}

// ---- Texts found on the page ----

bool IsBlank(unsigned char code) { return code == ' ' || code == 0 || code == 255; }

bool GlyphAt(const uint8_t* pixels, int x, int y, unsigned char code, uint8_t colour) {
  const uint8_t* rows = GlyphRows(code);
  for (int r = 0; r < Cell; ++r) {
    const uint8_t* row = pixels + (y + r) * ScreenWidth + x;
    for (int c = 0; c < Cell; ++c)
      if ((row[c] == colour) != ((rows[r] & (0x80 >> c)) != 0)) return false;
  }
  return true;
}

// The characters wholly on the page show their glyphs (a character off its
// edge is not drawn); blanks show nothing and are not looked at.
bool TextAt(const uint8_t* pixels, int x, int y, const std::string& codes, uint8_t colour) {
  for (std::size_t i = 0; i < codes.size(); ++i) {
    int at = x + Cell * static_cast<int>(i);
    if (at + Cell > ScreenWidth) break;
    auto code = static_cast<unsigned char>(codes[i]);
    if (!IsBlank(code) && !GlyphAt(pixels, at, y, code, colour)) return false;
  }
  return true;
}

bool SamePlace(const PlacedText& a, const PlacedText& b) { return a.X == b.X && a.Y == b.Y && a.Codes == b.Codes; }

std::string Cp437Of(const std::string& utf8) {
  std::string codes;
  Utf8Reader reader;
  for (char c : utf8) {
    int32_t character = Utf8Feed(reader, static_cast<unsigned char>(c));
    if (character == Utf8Incomplete) continue;
    int code = Cp437FromUnicode(static_cast<char32_t>(character));
    codes.push_back(static_cast<char>(code < 0 ? ' ' : code));
  }
  return codes;
}

// ---- Cells ----

// Which pixels of the page the texts found cover: their glyphs' cells.
using Covered = std::array<bool, PageBytes>;

void Cover(Covered& covered, const PlacedText& text) {
  for (std::size_t i = 0; i < text.Codes.size(); ++i) {
    int x = text.X + Cell * static_cast<int>(i);
    if (x + Cell > ScreenWidth || IsBlank(static_cast<unsigned char>(text.Codes[i]))) continue;
    for (int r = 0; r < Cell; ++r) std::fill_n(covered.begin() + (text.Y + r) * ScreenWidth + x, Cell, true);
  }
}

// The nearest cell of a pixel position: halfway goes to the next.
int NearestCell(int pixel) { return (pixel + Cell / 2) / Cell; }

// The two colours a cell is drawn in: the most of its pixels not covered
// by a text, and the most of the others.
void MainColours(const uint8_t* pixels, const Covered& covered, int x, int y, int& background, int& foreground) {
  int counts[16] = {};
  for (int r = 0; r < Cell; ++r)
    for (int c = 0; c < Cell; ++c) {
      int at = (y + r) * ScreenWidth + x + c;
      if (!covered[at]) ++counts[pixels[at] & 15];
    }
  background = static_cast<int>(std::max_element(counts, counts + 16) - counts);
  if (counts[background] == 0) background = 0;
  foreground = -1;
  for (int colour = 0; colour < 16; ++colour)
    if (colour != background && counts[colour] > 0 && (foreground < 0 || counts[colour] > counts[foreground]))
      foreground = colour;
}

// The pixels of a cell that are not its background, as 64 bits.
uint64_t InkBits(const uint8_t* pixels, const Covered& covered, int x, int y, int background, bool& anyCovered) {
  uint64_t bits = 0;
  anyCovered = false;
  for (int r = 0; r < Cell; ++r)
    for (int c = 0; c < Cell; ++c) {
      int at = (y + r) * ScreenWidth + x + c;
      anyCovered = anyCovered || covered[at];
      bits = bits << 1 | (!covered[at] && pixels[at] != background ? 1u : 0u);
    }
  return bits;
}

bool Bit(uint64_t bits, int row, int column) { return (bits >> (63 - (row * Cell + column))) & 1; }

int InkIn(uint64_t bits, int top, int left, int height, int width) {
  int count = 0;
  for (int r = top; r < top + height; ++r)
    for (int c = left; c < left + width; ++c) count += Bit(bits, r, c);
  return count;
}

// Quadrant blocks where each quarter is nearly full or nearly empty (a
// filled area), else braille: two columns of four dots, each dot one 4 x 2
// block of pixels, lit when any of them is.
char32_t PatternOf(uint64_t bits) {
  static const char32_t Quadrants[16] = {U' ', U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C',
                                         U'\u259E', U'\u259B', U'\u2597', U'\u259A', U'\u2590', U'\u259C',
                                         U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
  int quarter = 0;
  bool solid = true;
  for (int q = 0; q < 4; ++q) {
    int ink = InkIn(bits, (q / 2) * 4, (q % 2) * 4, 4, 4);
    solid = solid && (ink >= 12 || ink <= 3);
    if (ink >= 12) quarter |= 1 << q;
  }
  if (solid) return Quadrants[quarter];
  static const int DotBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  int dots = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 2; ++c)
      if (InkIn(bits, r * 2, c * 4, 2, 4) > 0) dots |= DotBits[r][c];
  return dots == 0 ? U' ' : static_cast<char32_t>(0x2800 + dots);
}

// Without colour the curves must still be told apart: each pattern takes a
// family from its colour's lowest bit of blue, green and red (the three
// curves are blue, green and red): blue and what has blue, braille dots;
// green, quadrant blocks of any ink; red alone, shades.
char32_t ColourlessPatternOf(uint64_t bits, int foreground) {
  if (foreground & 1) return PatternOf(bits);
  if (foreground & 2) {
    static const char32_t Quadrants[16] = {U' ', U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C',
                                           U'\u259E', U'\u259B', U'\u2597', U'\u259A', U'\u2590', U'\u259C',
                                           U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
    int quarter = 0;
    for (int q = 0; q < 4; ++q)
      if (InkIn(bits, (q / 2) * 4, (q % 2) * 4, 4, 4) > 0) quarter |= 1 << q;
    return Quadrants[quarter];
  }
  int ink = InkIn(bits, 0, 0, Cell, Cell);
  return ink == 0 ? U' ' : ink <= Cell ? U'\u2591' : U'\u2592';
}

// A cell: a glyph of the font when its pixels are one exactly, else its pattern.
TerminalCell CellOf(const uint8_t* pixels, const Covered& covered, int column, int row, bool colourless) {
  int x = column * Cell, y = row * Cell, background = 0, foreground = 0;
  MainColours(pixels, covered, x, y, background, foreground);
  TerminalCell cell{U' ', static_cast<uint8_t>(foreground < 0 ? 7 : foreground), static_cast<uint8_t>(background)};
  if (foreground < 0) return cell;
  bool anyCovered = false;
  uint64_t ink = InkBits(pixels, covered, x, y, background, anyCovered);
  // A glyph is two colours alone: ink of one colour on the background.
  auto glyph = GlyphCodes().find(ink);
  // Without colour a curve's straight piece stays in its family's pattern,
  // not a box-drawing or block character of the set (176..223).
  bool lineArt = glyph != GlyphCodes().end() && glyph->second >= 176 && glyph->second <= 223;
  if (!anyCovered && glyph != GlyphCodes().end() && !(colourless && lineArt) && TextAt(pixels, x, y, std::string(1, static_cast<char>(glyph->second)),
                                                          static_cast<uint8_t>(foreground))) {
    cell.Character = UnicodeFromCp437(glyph->second);
    return cell;
  }
  cell.Character = colourless ? ColourlessPatternOf(ink, foreground) : PatternOf(ink);
  return cell;
}

void PlaceCharacters(const PlacedText& text, const uint8_t* pixels, const Covered& covered, CellGrid& cells) {
  int row = NearestCell(text.Y);
  for (std::size_t i = 0; i < text.Codes.size(); ++i) {
    auto code = static_cast<unsigned char>(text.Codes[i]);
    int x = text.X + Cell * static_cast<int>(i);
    int column = NearestCell(x);
    if (IsBlank(code) || x + Cell > ScreenWidth || column >= FaceColumns || row >= FaceRows) continue;
    int background = 0, foreground = 0;
    MainColours(pixels, covered, column * Cell, row * Cell, background, foreground);
    cells[row * FaceColumns + column] = {UnicodeFromCp437(code), text.Colour, static_cast<uint8_t>(background)};
  }
}

// The noted texts of the shown page looked for; the found that are gone forgotten.
void UpdatePlaces(PageTexts& texts, int page, const uint8_t* pixels) {
  auto& placed = texts.Placed[page];
  std::erase_if(placed, [&](const PlacedText& text) { return !TextAt(pixels, text.X, text.Y, text.Codes, text.Colour); });
  for (const std::string& codes : texts.Unplaced[page])
    for (const PlacedText& found : FindText(pixels, codes))
      if (std::none_of(placed.begin(), placed.end(), [&](const PlacedText& p) { return SamePlace(p, found); }))
        placed.push_back(found);
  texts.Unplaced[page].clear();
}

}  // namespace

void NoteDrawnText(PageTexts& texts, int page, const std::string& utf8) {
  if (page < 0 || page >= PageCount) return;
  std::string codes = Cp437Of(utf8);
  if (std::all_of(codes.begin(), codes.end(), [](char c) { return IsBlank(static_cast<unsigned char>(c)); })) return;
  texts.Unplaced[page].push_back(codes);
}

std::vector<PlacedText> FindText(const uint8_t* pixels, const std::string& codes) {
  std::vector<PlacedText> found;
  std::size_t first = 0;
  while (first < codes.size() && IsBlank(static_cast<unsigned char>(codes[first]))) ++first;
  if (first == codes.size()) return found;
  // The first lit pixel of the first glyph gives the colour to look for.
  auto code = static_cast<unsigned char>(codes[first]);
  const uint8_t* rows = GlyphRows(code);
  int litRow = 0;
  while (rows[litRow] == 0) ++litRow;
  int litColumn = 0;
  while (!(rows[litRow] & (0x80 >> litColumn))) ++litColumn;
  int offset = Cell * static_cast<int>(first);
  for (int y = 0; y + Cell <= ScreenHeight; ++y)
    for (int x = 0; x + offset + Cell <= ScreenWidth; ++x) {
      uint8_t colour = pixels[(y + litRow) * ScreenWidth + x + offset + litColumn];
      if (GlyphAt(pixels, x + offset, y, code, colour) && TextAt(pixels, x, y, codes, colour))
        found.push_back({x, y, colour, codes});
    }
  return found;
}

void PictureCells(PageTexts& texts, int page, const uint8_t* pixels, CellGrid& cells, bool colourless) {
  UpdatePlaces(texts, page, pixels);
  static Covered covered;
  covered.fill(false);
  for (const PlacedText& text : texts.Placed[page]) Cover(covered, text);
  for (int row = 0; row < FaceRows; ++row)
    for (int column = 0; column < FaceColumns; ++column) cells[row * FaceColumns + column] = CellOf(pixels, covered, column, row, colourless);
  for (const PlacedText& text : texts.Placed[page]) PlaceCharacters(text, pixels, covered, cells);
}

// ---- Colours ----

ColourDepth ChooseColourDepth(int terminfoColours, const char* colorTerm, const char* noColor) {
  if (noColor && *noColor) return ColourDepth::None;
  if (terminfoColours < 8) return ColourDepth::None;
  std::string direct = colorTerm ? colorTerm : "";
  if (direct == "truecolor" || direct == "24bit") return ColourDepth::Direct;
  if (terminfoColours >= 256) return ColourDepth::Palette256;
  return terminfoColours >= 16 ? ColourDepth::Sixteen : ColourDepth::Eight;
}

int AnsiColour(int pcColour) {
  static const int Ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // black blue green cyan red magenta brown grey
  return Ansi[pcColour & 7] + (pcColour & 8);
}

int Palette256Colour(int pcColour) {
  uint32_t rgb = EgaPalette[pcColour & 15];
  int channel[3] = {static_cast<int>(rgb >> 16 & 255), static_cast<int>(rgb >> 8 & 255), static_cast<int>(rgb & 255)};
  static const int Levels[6] = {0, 95, 135, 175, 215, 255};
  auto nearestLevel = [](int value) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
      if (std::abs(Levels[i] - value) < std::abs(Levels[best] - value)) best = i;
    return best;
  };
  int r = nearestLevel(channel[0]), g = nearestLevel(channel[1]), b = nearestLevel(channel[2]);
  int cube = 16 + 36 * r + 6 * g + b;
  auto distance = [&](int a, int bb, int c) {
    return (a - channel[0]) * (a - channel[0]) + (bb - channel[1]) * (bb - channel[1]) + (c - channel[2]) * (c - channel[2]);
  };
  int best = cube, bestDistance = distance(Levels[r], Levels[g], Levels[b]);
  for (int step = 0; step < 24; ++step) {  // the grey ramp, 8 to 238
    int grey = 8 + 10 * step;
    if (distance(grey, grey, grey) < bestDistance) {
      best = 232 + step;
      bestDistance = distance(grey, grey, grey);
    }
  }
  return best;
}

namespace {

std::string DirectColour(bool foreground, int pcColour) {
  uint32_t rgb = EgaPalette[pcColour & 15];
  return std::string(foreground ? "\x1b[38;2;" : "\x1b[48;2;") + std::to_string(rgb >> 16 & 255) + ";" +
         std::to_string(rgb >> 8 & 255) + ";" + std::to_string(rgb & 255) + "m";
}

// The attributes of a cell: from the plain state, its two colours.
std::string Attributes(const TerminalCell& cell, const CellStrings& strings) {
  switch (strings.Depth) {
    case ColourDepth::None: return {};
    case ColourDepth::Eight:
      // Eight colours: a bright foreground through bold; a bright background
      // is its dim colour.
      return strings.Plain + (cell.Foreground & 8 ? strings.Bold : "") + strings.Foreground(AnsiColour(cell.Foreground & 7)) +
             strings.Background(AnsiColour(cell.Background & 7));
    case ColourDepth::Sixteen:
      return strings.Plain + strings.Foreground(AnsiColour(cell.Foreground)) + strings.Background(AnsiColour(cell.Background));
    case ColourDepth::Palette256:
      return strings.Plain + strings.Foreground(Palette256Colour(cell.Foreground)) +
             strings.Background(Palette256Colour(cell.Background));
    case ColourDepth::Direct:
      return strings.Plain + DirectColour(true, cell.Foreground) + DirectColour(false, cell.Background);
  }
  return {};
}

bool SameColours(const TerminalCell& a, const TerminalCell& b) {
  return a.Foreground == b.Foreground && a.Background == b.Background;
}

}  // namespace

std::string Utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string WriteCells(CellWriter& writer, const CellGrid& cells, const CellStrings& strings) {
  std::string out;
  int cursorRow = -1, cursorColumn = -1;
  const TerminalCell* lastWritten = nullptr;  // whose colours are in force
  for (int row = 0; row < FaceRows; ++row)
    for (int column = 0; column < FaceColumns; ++column) {
      const TerminalCell& cell = cells[row * FaceColumns + column];
      if (writer.Known && writer.Shown[row * FaceColumns + column] == cell) continue;
      if (row == FaceRows - 1 && column == FaceColumns - 1 && !strings.LastCellSafe) continue;
      if (row != cursorRow || column != cursorColumn) out += strings.CursorTo(row, column);
      if (!lastWritten || !SameColours(*lastWritten, cell)) out += Attributes(cell, strings);
      out += Utf8Of(cell.Character);
      lastWritten = &cell;
      cursorRow = row;
      cursorColumn = column + 1;
    }
  writer.Shown = cells;
  writer.Known = true;
  return out;
}
