// graph.cpp -- the graphics device: the pages, the drawing state, opening and
// closing the mode, the pending result and every drawing operation of graph.h.
// Touches only its own file-local state and tells the display seam when the
// shown page changes.
#include "platform/graph.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/strokefont.h"

const uint32_t EgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// ---------------------------------------------------------------------------
// The driver blob
// ---------------------------------------------------------------------------

// What the device needs to know of a driver: the adapters it serves and the
// one mode it offers. Layout (multi-byte fields little-endian):
//   0 magic "BGDV", 4 version, 5 name (8, zero padded), 13 adapter count,
//   14 three adapter numbers, 17 last mode, 18 width, 20 height, 22 colours,
//   23 pages, 24 a byte that makes all 25 bytes add up to 0 (mod 256).
constexpr std::size_t DriverBlobBytes = 25;
constexpr unsigned char DriverMagic[4] = {'B', 'G', 'D', 'V'};
constexpr int DriverVersion = 1;

extern const unsigned char EgaVgaDriverData[] = {
    'B', 'G', 'D', 'V', 1, 'E', 'G', 'A', 'V', 'G', 'A', 0, 0,
    3, EgaDriver, Ega64Driver, VgaDriver,
    EgaLoMode, ScreenWidth & 0xFF, ScreenWidth >> 8, ScreenHeight, 0, 16, PageCount,
    0xC0,
};

namespace {

struct DriverInfo {
  int adapters[3];
  int adapterCount;
  int lastMode;
};

struct DriverFile {
  int16_t driver;
  const char* name;  // looked for as name + ".BGI"
};
// The file each adapter's driver is looked for in when no registered driver
// serves it.
constexpr DriverFile DriverFiles[] = {
    {1, "CGA"},  {2, "CGA"},  {3, "EGAVGA"}, {4, "EGAVGA"}, {5, "EGAMONO"},
    {6, "IBM8514"}, {7, "HERC"}, {8, "ATT"}, {9, "EGAVGA"}, {10, "PC3270"},
};

struct FontName {
  int number;
  char name[5];
};
constexpr FontName FontNames[] = {
    {TriplexFont, "TRIP"}, {SmallFont, "LITT"}, {SansSerifFont, "SANS"}, {GothicFont, "GOTH"},
};
constexpr int FontSlots = 5;

// The line styles 0..3 as 16-pixel patterns, the first pixel of a line in
// the top bit; style 4 takes the caller's pattern.
constexpr uint16_t LinePatterns[4] = {
    0xFFFF,  // solid
    0xCCCC,  // dotted
    0xFE38,  // centre: long dash, short dash
    0x1F1F,  // dashed: 3 off, 5 on
};

// ---- Device state: lives from InitGraphState to the end of the process ----

// Cache-line aligned: whole-page passes run at the same speed in every build.
alignas(64) uint8_t Pages[PageCount][PageBytes];
int16_t Pending = grOk;          // the pending graphics result
char DriverFileName[13] = "";    // the driver file last looked for, for -3 and -4
bool DriverRegistered = false;   // EGAVGA handed over by RegisterBGIdriver
DriverInfo Driver{};             // the registered or loaded driver
const unsigned char* Fonts[FontSlots] = {};  // registered stroked fonts by number

bool DriverLoaded = false;       // InitGraph succeeded; a mode can be set
bool ModeOpen = false;
int16_t OpenMode = -1;
int ShownPage = 0;
int DrawnPage = 0;

struct DrawingState {
  int x = 0, y = 0;              // the current position
  uint8_t colour = 15;
  uint8_t bkColour = 0;
  int lineStyle = SolidLn;
  uint16_t linePattern = 0xFFFF;
  int thickness = NormWidth;
  int fillPattern = SolidFill;
  uint8_t fillColour = 15;
  int font = DefaultFont;
  int textSize = 1;
};
DrawingState Draw;

void Fail(int16_t code) { Pending = code; }

uint8_t* Active() { return Pages[DrawnPage]; }

uint8_t ByteSum(const unsigned char* bytes, std::size_t count) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<uint8_t>(sum);
}

uint32_t Read32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// ---------------------------------------------------------------------------
// Registration and validation
// ---------------------------------------------------------------------------

// grOk and the driver's description, or why the blob cannot be used.
int16_t CheckDriver(const unsigned char* blob, DriverInfo& info) {
  if (std::memcmp(blob, DriverMagic, 4) != 0) return grInvalidDriver;
  if (blob[4] != DriverVersion) return grInvalidVersion;
  if (ByteSum(blob, DriverBlobBytes) != 0) return grInvalidDriver;
  int width = blob[18] | (blob[19] << 8), height = blob[20] | (blob[21] << 8);
  // The device has the one frame buffer: a driver for another screen is no use.
  if (width != ScreenWidth || height != ScreenHeight || blob[22] != 16 || blob[23] != PageCount)
    return grInvalidDriver;
  if (blob[13] < 1 || blob[13] > 3 || blob[17] > 0) return grInvalidDriver;
  info.adapterCount = blob[13];
  for (int i = 0; i < info.adapterCount; ++i) info.adapters[i] = blob[14 + i];
  info.lastMode = blob[17];
  return grOk;
}

// The font number of a valid font blob, or grInvalidFont / grInvalidVersion.
int CheckFont(const unsigned char* blob) {
  if (std::memcmp(blob, StrokeFontMagic, 4) != 0) return grInvalidFont;
  if (blob[4] != StrokeFontVersion) return grInvalidVersion;
  std::size_t length = Read32(blob + 12);
  std::size_t glyphs = blob[6];
  if (glyphs == 0 || blob[5] + glyphs > 256 || length < StrokeHeaderBytes + glyphs * StrokeGlyphBytes)
    return grInvalidFont;
  if (StrokeChecksum(blob + 20, length - 20) != Read32(blob + 16)) return grInvalidFont;
  for (const FontName& font : FontNames)
    if (std::memcmp(blob + 8, font.name, 4) == 0) return font.number;
  return grInvalidFont;
}

bool Serves(const DriverInfo& info, int driver) {
  for (int i = 0; i < info.adapterCount; ++i)
    if (info.adapters[i] == driver) return true;
  return false;
}

const char* DriverFileFor(int driver) {
  for (const DriverFile& file : DriverFiles)
    if (file.driver == driver) return file.name;
  return nullptr;
}

// Looks for name.BGI in path (empty: the current folder) and reads it into
// blob; false when there is no such file.
bool ReadDriverFile(const std::string& path, const char* name, std::vector<unsigned char>& blob) {
  std::snprintf(DriverFileName, sizeof DriverFileName, "%s.BGI", name);
  std::string folder = path;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  std::FILE* file = std::fopen((folder + DriverFileName).c_str(), "rb");
  if (!file) return false;
  blob.assign(DriverBlobBytes, 0);
  std::size_t got = std::fread(blob.data(), 1, blob.size(), file);
  std::fclose(file);
  if (got < DriverBlobBytes) blob.clear();
  return true;
}

// Finds the driver for the adapter: our own when registered and fitting,
// else a file. grOk with Driver filled, or the failure code.
int16_t LoadDriver(int driver, const std::string& path) {
  if (DriverRegistered && Serves(Driver, driver)) return grOk;
  const char* name = DriverFileFor(driver);
  if (!name) return grNotDetected;
  std::vector<unsigned char> blob;
  if (!ReadDriverFile(path, name, blob)) return grFileNotFound;
  DriverInfo info{};
  if (blob.empty() || CheckDriver(blob.data(), info) != grOk || !Serves(info, driver))
    return grInvalidDriver;
  Driver = info;
  return grOk;
}

// ---------------------------------------------------------------------------
// Lines
// ---------------------------------------------------------------------------

__extension__ using Wide = __int128;

// One pixel per step along the major axis, the minor coordinate rounded from
// the exact line; pixel i (from the first end point) is lit when bit i of the
// pattern (from the top, repeating every 16) is set. Only the on-screen part
// of the major axis is walked, so far-off end points cost nothing.
void PatternLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t pattern, uint8_t colour) {
  int64_t dx = x2 - x1, dy = y2 - y1;
  bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  int64_t da = xMajor ? dx : dy, db = xMajor ? dy : dx;
  int sa = da < 0 ? -1 : 1, sb = db < 0 ? -1 : 1;
  int64_t n = da * sa, m = db * sb;
  int64_t limit = xMajor ? ScreenWidth : ScreenHeight;
  int64_t first = sa > 0 ? -a1 : a1 - limit + 1, last = sa > 0 ? limit - 1 - a1 : a1;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, n);
  if (first > last) return;
  // minor offset at step i = floor((2 i m + n) / 2n); kept as quotient and rest.
  int64_t twoN = 2 * std::max<int64_t>(n, 1);
  Wide num = Wide{2} * first * m + n;
  int64_t q = static_cast<int64_t>(num / twoN), r = static_cast<int64_t>(num % twoN);
  // Walked in page offsets: a step along the major axis, and one across.
  uint8_t* page = Active();
  int64_t minorLimit = xMajor ? ScreenHeight : ScreenWidth;
  int64_t majorStep = xMajor ? sa : sa * ScreenWidth, minorStep = xMajor ? sb * ScreenWidth : sb;
  int64_t a = a1 + sa * first, b = b1 + sb * q;
  int64_t offset = xMajor ? b * ScreenWidth + a : a * ScreenWidth + b;
  for (int64_t i = first; i <= last; ++i) {
    if (b >= 0 && b < minorLimit && (pattern & (0x8000u >> (i & 15)))) page[offset] = colour;
    offset += majorStep;
    r += 2 * m;
    if (r >= twoN) {
      r -= twoN;
      b += sb;
      offset += minorStep;
    }
  }
}

// A line in the current style, colour and thickness.
void StyledLine(int x1, int y1, int x2, int y2) {
  if (Draw.thickness != ThickWidth) {
    PatternLine(x1, y1, x2, y2, Draw.linePattern, Draw.colour);
    return;
  }
  bool xMajor = std::abs(int64_t{x2} - x1) >= std::abs(int64_t{y2} - y1);
  for (int64_t offset = -1; offset <= 1; ++offset) {
    if (xMajor) PatternLine(x1, y1 + offset, x2, y2 + offset, Draw.linePattern, Draw.colour);
    else PatternLine(x1 + offset, y1, x2 + offset, y2, Draw.linePattern, Draw.colour);
  }
}

// ---------------------------------------------------------------------------
// Fill
// ---------------------------------------------------------------------------

// A fill first marks its spans with a byte no colour uses, so that pixels
// already of the fill colour still count as unvisited ground; the recorded
// spans get the fill colour at the end. A marked span always reaches the
// walls, so an open pixel never has a marked pixel beside it in its row.
constexpr uint8_t FillMark = 0xFF;
constexpr uint64_t EveryByte = 0x0101010101010101u;
constexpr uint64_t LowBits = 0x7F7F7F7F7F7F7F7Fu;

struct Span {
  int offset;  // of its left end in the page
  int length;
};

// Row y to be searched over [xl, xr]; row y - dy, beside it, is done there.
struct Seed {
  int y, xl, xr, dy;
};

// Eight pixels, the first in the lowest byte.
uint64_t Load8(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The top bit of each byte of word that equals value, and no other bit.
uint64_t BytesEqual(uint64_t word, uint8_t value) {
  uint64_t x = word ^ (EveryByte * value);
  return ~(((x & LowBits) + LowBits) | x | LowBits);
}

// The first open pixel (neither wall nor marked) in [x, end), or end;
// eight pixels at a time.
int SeekOpen(const uint8_t* row, int x, int end, uint8_t border) {
  for (; x + 8 <= end; x += 8) {
    uint64_t word = Load8(row + x);
    uint64_t open = ~(BytesEqual(word, border) | BytesEqual(word, FillMark)) & ~LowBits;
    if (open) return x + __builtin_ctzll(open) / 8;
  }
  while (x < end && (row[x] == border || row[x] == FillMark)) ++x;
  return x;
}

// Marks the open run of row y that contains x, out to the walls; returns
// its ends.
std::pair<int, int> MarkRun(uint8_t* row, int x, uint8_t border) {
  const void* left = memrchr(row, border, static_cast<std::size_t>(x));
  const void* right = std::memchr(row + x, border, static_cast<std::size_t>(ScreenWidth - x));
  int l = left ? static_cast<int>(static_cast<const uint8_t*>(left) - row) + 1 : 0;
  int r = right ? static_cast<int>(static_cast<const uint8_t*>(right) - row) - 1 : ScreenWidth - 1;
  std::memset(row + l, FillMark, static_cast<std::size_t>(r - l + 1));
  return {l, r};
}

void Push(std::vector<Seed>& stack, int y, int xl, int xr, int dy) {
  if (y >= 0 && y < ScreenHeight && xl <= xr) stack.push_back({y, xl, xr, dy});
}

// Segment scanline fill: each open run found under a done span is marked
// to its walls; the row beyond it is searched under the whole run, the row
// back only where the run reaches past the span it was found under.
void ScanlineFill(int x, int y, uint8_t border, uint8_t fill) {
  static std::vector<Seed> stack;
  static std::vector<Span> spans;
  uint8_t* page = Active();
  stack.clear();
  spans.clear();
  Push(stack, y - 1, x, x, -1);
  Push(stack, y, x, x, 1);
  while (!stack.empty()) {
    Seed seed = stack.back();
    stack.pop_back();
    uint8_t* row = page + seed.y * ScreenWidth;
    for (int at = SeekOpen(row, seed.xl, seed.xr + 1, border); at <= seed.xr;
         at = SeekOpen(row, at, seed.xr + 1, border)) {
      auto [l, r] = MarkRun(row, at, border);
      spans.push_back({seed.y * ScreenWidth + l, r - l + 1});
      Push(stack, seed.y + seed.dy, l, r, seed.dy);
      Push(stack, seed.y - seed.dy, l, seed.xl - 1, -seed.dy);
      Push(stack, seed.y - seed.dy, seed.xr + 1, r, -seed.dy);
      at = r + 1;
    }
  }
  for (const Span& span : spans) std::memset(page + span.offset, fill, static_cast<std::size_t>(span.length));
}

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

// The built-in font: a character is drawn only when its whole cell is on the
// screen; skipped or not, it takes its cell's width.
void BitmapText(int x, int y, const std::string& text) {
  int scale = Draw.textSize, cell = 8 * scale;
  uint8_t* page = Active();
  for (unsigned char ch : text) {
    if (x >= 0 && y >= 0 && x + cell <= ScreenWidth && y + cell <= ScreenHeight) {
      const uint8_t* rows = GlyphRows(ch);
      for (int r = 0; r < cell; ++r) {
        uint8_t* out = page + (y + r) * ScreenWidth + x;
        uint8_t bits = rows[r / scale];
        for (int c = 0; c < 8; ++c)
          if (bits & (0x80 >> c)) std::memset(out + c * scale, Draw.colour, static_cast<std::size_t>(scale));
      }
    }
    x += cell;
  }
}

// The mode's defaults, the pages blank, page 0 shown and drawn on.
void EnterMode(int16_t mode) {
  std::memset(Pages, 0, sizeof Pages);
  Draw = DrawingState{};
  ShownPage = DrawnPage = 0;
  ModeOpen = true;
  OpenMode = mode;
  DisplayPageChanged();
}

}  // namespace

// ---------------------------------------------------------------------------
// graph.h: opening and closing
// ---------------------------------------------------------------------------

void InitGraphState() {
  std::memset(Pages, 0, sizeof Pages);
  Pending = grOk;
  DriverFileName[0] = '\0';
  DriverRegistered = DriverLoaded = ModeOpen = false;
  Driver = DriverInfo{};
  std::fill(std::begin(Fonts), std::end(Fonts), nullptr);
  OpenMode = -1;
  ShownPage = DrawnPage = 0;
  Draw = DrawingState{};
}

int RegisterBGIdriver(const void* driver) {
  DriverInfo info{};
  int16_t result = driver ? CheckDriver(static_cast<const unsigned char*>(driver), info) : grInvalidDriver;
  if (result != grOk) {
    Fail(result);
    return result;
  }
  Driver = info;
  DriverRegistered = true;
  return 0;
}

int RegisterBGIfont(const void* font) {
  const unsigned char* blob = static_cast<const unsigned char*>(font);
  int number = blob ? CheckFont(blob) : grInvalidFont;
  if (number < 0) {
    Fail(static_cast<int16_t>(number));
    return number;
  }
  Fonts[number] = blob;
  return number;
}

void DetectGraph(int16_t& driver, int16_t& mode) {
  if (DisplayOpen()) {
    driver = VgaDriver;
    mode = 2;  // VGA's highest mode; the start-up's mode rule picks EGA mode 0
    return;
  }
  driver = grNotDetected;
  mode = 0;
  Fail(grNotDetected);
}

void InitGraph(int16_t& driver, int16_t& mode, const std::string& path) {
  DriverLoaded = ModeOpen = false;
  OpenMode = -1;
  if (driver == DetectDriver) {
    DetectGraph(driver, mode);
    if (driver < 0) return;
    mode = EgaLoMode;  // the one mode our driver serves
  }
  int16_t result = driver < 0 ? grNotDetected : LoadDriver(driver, path);
  if (result == grOk && (mode < 0 || mode > Driver.lastMode)) result = grInvalidMode;
  // Opened already by a detection, or not: the mode needs the display.
  if (result == grOk && !DisplayOpen()) result = grNotDetected;
  if (result != grOk) {
    Fail(result);
    return;
  }
  DriverLoaded = true;
  EnterMode(mode);
}

int16_t GetGraphMode() {
  if (ModeOpen) return OpenMode;
  Fail(grNoInitGraph);
  return grNoInitGraph;
}

void SetGraphMode(int16_t mode) {
  if (mode < 0 || (DriverLoaded && mode > Driver.lastMode)) {
    Fail(grInvalidMode);
    return;
  }
  if (!DriverLoaded) {
    Fail(grNoInitGraph);
    return;
  }
  EnterMode(mode);
}

void CloseGraph() {
  if (!ModeOpen && !DriverLoaded) return;
  ModeOpen = DriverLoaded = false;
  OpenMode = -1;
  DisplayPageChanged();
}

int16_t GraphResult() {
  int16_t result = Pending;
  Pending = grOk;
  return result;
}

std::string GraphErrorMsg(int16_t code) {
  // Fonts are never looked for on disk (an unregistered font number is
  // refused with -14), so the font file named in -8 and -13 stays empty.
  const std::string fontFile;
  switch (code) {
    case grOk: return "No error";
    case grNoInitGraph: return "(BGI) graphics not installed";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found (" + std::string(DriverFileName) + ")";
    case grInvalidDriver: return "Invalid device driver file (" + std::string(DriverFileName) + ")";
    case grNoLoadMem: return "Not enough memory to load driver";
    case grNoScanMem: return "Out of memory in scan fill";
    case grNoFloodMem: return "Out of memory in flood fill";
    case grFontNotFound: return "Font file not found (" + fontFile + ")";
    case grNoFontMem: return "Not enough memory to load font";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    case grError: return "Graphics error";
    case grIOerror: return "Graphics I/O error";
    case grInvalidFont: return "Invalid font file (" + fontFile + ")";
    case grInvalidFontNum: return "Invalid font number";
    case grInvalidVersion: return "Invalid version";
    default: return "Graphics error (" + std::to_string(code) + ")";
  }
}

// ---------------------------------------------------------------------------
// graph.h: pages and state
// ---------------------------------------------------------------------------

void SetVisualPage(int page) {
  if (page < 0 || page >= PageCount) {
    Fail(grError);
    return;
  }
  bool changed = page != ShownPage;
  ShownPage = page;
  if (changed && ModeOpen) DisplayPageChanged();
}

void SetActivePage(int page) {
  if (page < 0 || page >= PageCount) {
    Fail(grError);
    return;
  }
  DrawnPage = page;
}

void ClearDevice() {
  std::memset(Active(), 0, PageBytes);
  Draw.x = Draw.y = 0;
}

void SetColor(int colour) {
  if (colour < 0 || colour > 15) {
    Fail(grError);
    return;
  }
  Draw.colour = static_cast<uint8_t>(colour);
}

// The palette is fixed, so colour 0 always shows black; the value is kept
// only so that a wrong one is refused like the other settings.
void SetBkColor(int colour) {
  if (colour < 0 || colour > 15) {
    Fail(grError);
    return;
  }
  Draw.bkColour = static_cast<uint8_t>(colour);
}

void MoveTo(int x, int y) {
  Draw.x = x;
  Draw.y = y;
}

void LineTo(int x, int y) {
  StyledLine(Draw.x, Draw.y, x, y);
  MoveTo(x, y);
}

void Line(int x1, int y1, int x2, int y2) { StyledLine(x1, y1, x2, y2); }

// Each edge runs from its top or left end, so that the dashes of opposite
// edges line up.
void Rectangle(int x1, int y1, int x2, int y2) {
  StyledLine(x1, y1, x2, y1);
  StyledLine(x2, y1, x2, y2);
  StyledLine(x1, y2, x2, y2);
  StyledLine(x1, y1, x1, y2);
}

void SetLineStyle(int style, unsigned pattern, int thickness) {
  if (style < 0 || style > 4 || thickness < 0 || thickness > 3) {
    Fail(grError);
    return;
  }
  Draw.lineStyle = style;
  Draw.linePattern = style == 4 ? static_cast<uint16_t>(pattern) : LinePatterns[style];
  Draw.thickness = thickness;
}

// Pattern 0 fills with the background (colour 0), 1 with the colour; the
// hatched patterns are not drawn by this device.
void SetFillStyle(int pattern, int colour) {
  if (pattern < 0 || pattern > 1 || colour < 0 || colour > 15) {
    Fail(grError);
    return;
  }
  Draw.fillPattern = pattern;
  Draw.fillColour = static_cast<uint8_t>(colour);
}

void FloodFill(int x, int y, int border) {
  if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
  uint8_t wall = static_cast<uint8_t>(border & 15);
  if (Active()[y * ScreenWidth + x] == wall) return;
  uint8_t fill = Draw.fillPattern == SolidFill ? Draw.fillColour : 0;
  try {
    ScanlineFill(x, y, wall, fill);
  } catch (const std::bad_alloc&) {
    Fail(grNoFloodMem);
  }
}

// ---------------------------------------------------------------------------
// graph.h: images
// ---------------------------------------------------------------------------

// An image: width and height as 32-bit little-endian numbers, then one
// palette index per pixel, row by row.
constexpr std::size_t ImageHeaderBytes = 8;

namespace {

void Put32(unsigned char* p, std::size_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

std::size_t ImageSize(int x1, int y1, int x2, int y2) {
  std::size_t width = static_cast<std::size_t>(std::abs(int64_t{x2} - x1) + 1);
  std::size_t height = static_cast<std::size_t>(std::abs(int64_t{y2} - y1) + 1);
  return ImageHeaderBytes + width * height;
}

void GetImage(int x1, int y1, int x2, int y2, void* buffer) {
  int left = std::min(x1, x2), top = std::min(y1, y2);
  std::size_t width = static_cast<std::size_t>(std::abs(int64_t{x2} - x1) + 1);
  std::size_t height = static_cast<std::size_t>(std::abs(int64_t{y2} - y1) + 1);
  unsigned char* out = static_cast<unsigned char*>(buffer);
  Put32(out, width);
  Put32(out + 4, height);
  out += ImageHeaderBytes;
  for (std::size_t r = 0; r < height; ++r)
    for (std::size_t c = 0; c < width; ++c) {
      int64_t x = left + static_cast<int64_t>(c), y = top + static_cast<int64_t>(r);
      bool on = x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight;
      *out++ = on ? Active()[y * ScreenWidth + x] : 0;
    }
}

void PutImage(int x, int y, const void* buffer, int op) {
  if (op < 0 || op > 4) {
    Fail(grError);
    return;
  }
  const unsigned char* in = static_cast<const unsigned char*>(buffer);
  int64_t width = Read32(in), height = Read32(in + 4);
  in += ImageHeaderBytes;
  for (int64_t r = 0; r < height; ++r)
    for (int64_t c = 0; c < width; ++c) {
      uint8_t src = *in++;
      int64_t px = x + c, py = y + r;
      if (px < 0 || px >= ScreenWidth || py < 0 || py >= ScreenHeight) continue;
      uint8_t& dst = Active()[py * ScreenWidth + px];
      switch (op) {
        case 0: dst = src; break;
        case 1: dst = (dst ^ src) & 15; break;
        case 2: dst = (dst | src) & 15; break;
        case 3: dst = dst & src; break;
        default: dst = ~src & 15; break;
      }
    }
}

// ---------------------------------------------------------------------------
// graph.h: text
// ---------------------------------------------------------------------------

void SetTextStyle(int font, int direction, int size) {
  if (font < 0 || font >= FontSlots || (font != DefaultFont && !Fonts[font])) {
    Fail(grInvalidFontNum);
    Draw.font = DefaultFont;
    Draw.textSize = 1;
    return;
  }
  // Only horizontal text is drawn by this device.
  if (direction != HorizDir || size < 0 || size > 10) {
    Fail(grError);
    return;
  }
  Draw.font = font;
  Draw.textSize = font == DefaultFont && size == 0 ? 1 : size;
}

void OutTextXY(int x, int y, const std::string& text) {
  if (Draw.font == DefaultFont) {
    BitmapText(x, y, text);
    return;
  }
  DrawStrokedText(Fonts[Draw.font], Draw.textSize, x, y,
                  reinterpret_cast<const unsigned char*>(text.data()), text.size(), Draw.colour);
}

// ---------------------------------------------------------------------------
// Read-back and framebuffer.h
// ---------------------------------------------------------------------------

int GetPixel(int x, int y) {
  if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return 0;
  return Active()[y * ScreenWidth + x];
}

int GetX() { return Draw.x; }
int GetY() { return Draw.y; }
int GetColor() { return Draw.colour; }

uint8_t* PagePixels(int page) { return Pages[std::clamp(page, 0, PageCount - 1)]; }
int VisualPage() { return ShownPage; }
bool GraphicsOpen() { return ModeOpen; }

void PaintGlyphCell(int page, int x, int y, unsigned char ch, uint8_t fg, uint8_t bg) {
  const uint8_t* rows = GlyphRows(ch);
  uint8_t* pixels = PagePixels(page);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      int px = x + c, py = y + r;
      if (px < 0 || px >= ScreenWidth || py < 0 || py >= ScreenHeight) continue;
      pixels[py * ScreenWidth + px] = (rows[r] & (0x80 >> c)) ? fg : bg;
    }
}

void PlotSolidLine(int x1, int y1, int x2, int y2, uint8_t colour) {
  PatternLine(x1, y1, x2, y2, 0xFFFF, colour);
}
