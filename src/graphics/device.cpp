// device.cpp -- the graphics device: opening and closing the mode, driver and
// font registration, the pending result and its messages, the pages and the
// drawing state's setters. The drawing itself is in draw.cpp. Touches only
// the device record and tells the display seam when the shown page changes.
#include "graphics/graph.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "graphics/device.h"
#include "graphics/strokefont.h"
#include "platform/display.h"
#include "platform/framebuffer.h"

DeviceRecord Device;

void GraphFail(int16_t code) { Device.Pending = code; }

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
// Where the fields the device reads lie in a driver blob.
constexpr std::size_t DriverVersionOffset = 4;
constexpr std::size_t DriverAdapterCountOffset = 13;
constexpr std::size_t DriverAdaptersOffset = 14;
constexpr std::size_t DriverLastModeOffset = 17;
constexpr std::size_t DriverWidthOffset = 18;
constexpr std::size_t DriverHeightOffset = 20;
constexpr std::size_t DriverColoursOffset = 22;
constexpr std::size_t DriverPagesOffset = 23;

namespace {

constexpr uint8_t ByteSum(const unsigned char* bytes, std::size_t count) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<uint8_t>(sum);
}

// The byte that brings the sum of bytes and itself to 0 (mod 256).
constexpr unsigned char ZeroSumByte(std::initializer_list<unsigned char> bytes) {
  return static_cast<unsigned char>(256 - ByteSum(bytes.begin(), bytes.size()));
}

}  // namespace

// Our driver's first 24 bytes; its last one is worked out from them.
#define EGAVGA_DRIVER_FIELDS                                                                                   \
  'B', 'G', 'D', 'V', DriverVersion, 'E', 'G', 'A', 'V', 'G', 'A', 0, 0, 3, EgaDriver, Ega64Driver, VgaDriver, \
      EgaLoMode, ScreenWidth & 0xFF, ScreenWidth >> 8, ScreenHeight, 0, 16, PageCount
extern const unsigned char EgaVgaDriverData[] = {
    EGAVGA_DRIVER_FIELDS,
    ZeroSumByte({EGAVGA_DRIVER_FIELDS}),
};
#undef EGAVGA_DRIVER_FIELDS

namespace {

struct DriverFile {
  int16_t Driver;
  const char* Name;  // looked for as name + ".BGI"
};
// The file each adapter's driver is looked for in when no registered driver
// serves it.
constexpr DriverFile DriverFiles[] = {
    {1, "CGA"},     {2, "CGA"},  {3, "EGAVGA"}, {4, "EGAVGA"}, {5, "EGAMONO"},
    {6, "IBM8514"}, {7, "HERC"}, {8, "ATT"},    {9, "EGAVGA"}, {10, "PC3270"},
};

struct FontName {
  int Number;
  char Name[5];
};
constexpr FontName FontNames[] = {
    {TriplexFont, "TRIP"},
    {SmallFont, "LITT"},
    {SansSerifFont, "SANS"},
    {GothicFont, "GOTH"},
};

// The line styles 0..3 as 16-pixel patterns, the first pixel of a line in
// the top bit; style 4 takes the caller's pattern.
constexpr uint16_t LinePatterns[4] = {
    0xFFFF,  // solid
    0xCCCC,  // dotted
    0xFE38,  // centre: long dash, short dash
    0x1F1F,  // dashed: 3 off, 5 on
};

// ---------------------------------------------------------------------------
// Registration and validation
// ---------------------------------------------------------------------------

// grOk and the driver's description, or why the blob cannot be used.
int16_t CheckDriver(const unsigned char* blob, DriverInfo& info) {
  if (std::memcmp(blob, DriverMagic, 4) != 0) return grInvalidDriver;
  if (blob[DriverVersionOffset] != DriverVersion) return grInvalidVersion;
  if (ByteSum(blob, DriverBlobBytes) != 0) return grInvalidDriver;
  int width = Read16(blob + DriverWidthOffset), height = Read16(blob + DriverHeightOffset);
  // The device has the one frame buffer: a driver for another screen is no use.
  if (width != ScreenWidth || height != ScreenHeight || blob[DriverColoursOffset] != 16 ||
      blob[DriverPagesOffset] != PageCount)
    return grInvalidDriver;
  int adapterCount = blob[DriverAdapterCountOffset], lastMode = blob[DriverLastModeOffset];
  if (adapterCount < 1 || adapterCount > 3 || lastMode > 0) return grInvalidDriver;
  info.AdapterCount = adapterCount;
  for (int i = 0; i < adapterCount; ++i) info.Adapters[i] = blob[DriverAdaptersOffset + i];
  info.LastMode = lastMode;
  return grOk;
}

// The font number of a valid font blob, or grInvalidFont / grInvalidVersion.
int CheckFont(const unsigned char* blob) {
  if (std::memcmp(blob, StrokeFontMagic, 4) != 0) return grInvalidFont;
  if (blob[StrokeVersionOffset] != StrokeFontVersion) return grInvalidVersion;
  std::size_t length = Read32(blob + StrokeLengthOffset);
  std::size_t glyphs = blob[StrokeGlyphCountOffset];
  if (glyphs == 0 || blob[StrokeFirstCharOffset] + glyphs > 256 ||
      length < StrokeHeaderBytes + glyphs * StrokeGlyphBytes)
    return grInvalidFont;
  if (StrokeChecksum(blob + StrokeSummedFrom, length - StrokeSummedFrom) != Read32(blob + StrokeChecksumOffset))
    return grInvalidFont;
  for (const FontName& font : FontNames)
    if (std::memcmp(blob + StrokeNameOffset, font.Name, 4) == 0) return font.Number;
  return grInvalidFont;
}

bool Serves(const DriverInfo& info, int driver) {
  for (int i = 0; i < info.AdapterCount; ++i)
    if (info.Adapters[i] == driver) return true;
  return false;
}

const char* DriverFileFor(int driver) {
  for (const DriverFile& file : DriverFiles)
    if (file.Driver == driver) return file.Name;
  return nullptr;
}

// Looks for name.BGI in path (empty: the current folder) and reads it into
// blob; false when there is no such file.
bool ReadDriverFile(const std::string& path, const char* name, std::vector<unsigned char>& blob) {
  std::snprintf(Device.DriverFileName, sizeof Device.DriverFileName, "%s.BGI", name);
  std::string folder = path;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  std::FILE* file = std::fopen((folder + Device.DriverFileName).c_str(), "rb");
  if (!file) return false;
  blob.assign(DriverBlobBytes, 0);
  std::size_t got = std::fread(blob.data(), 1, blob.size(), file);
  std::fclose(file);
  if (got < DriverBlobBytes) blob.clear();
  return true;
}

// Finds the driver for the adapter: our own when registered and fitting,
// else a file. grOk with Device.driver filled, or the failure code.
// The program never reaches the file search: it registers its built-in
// driver before opening the mode, and opens only an adapter that driver
// serves. The search is kept for the device's whole contract, a missing or
// damaged driver file and its message included, and only the tests reach it
// (tests/graph_test.cpp: GraphOpen).
int16_t LoadDriver(int driver, const std::string& path) {
  if (Device.DriverRegistered && Serves(Device.Driver, driver)) return grOk;
  const char* name = DriverFileFor(driver);
  if (!name) return grNotDetected;
  std::vector<unsigned char> blob;
  if (!ReadDriverFile(path, name, blob)) return grFileNotFound;
  DriverInfo info{};
  if (blob.empty() || CheckDriver(blob.data(), info) != grOk || !Serves(info, driver)) return grInvalidDriver;
  Device.Driver = info;
  return grOk;
}

// The display learns of a new shown page, unless the pages are drawn unseen.
void TellDisplay() {
  if (!Device.Unseen) DisplayPageChanged();
}

// The mode's defaults, the pages blank, page 0 shown and drawn on.
void EnterMode(int16_t mode) {
  ClearPages();
  Device.Draw = DrawingState{};
  SetShownPage(0);
  Device.DrawnPage = 0;
  Device.State = DeviceState::Open;
  SetGraphicsOpen(true);
  Device.Mode = mode;
  TellDisplay();
}

// No mode open; the driver goes with it.
void LeaveMode() {
  Device.State = DeviceState::Closed;
  SetGraphicsOpen(false);
  Device.Mode = -1;
}

bool IsColour(int colour) { return colour >= 0 && colour <= 15; }

}  // namespace

// ---------------------------------------------------------------------------
// graph.h: opening and closing
// ---------------------------------------------------------------------------

void InitGraphState() {
  ClearPages();
  LeaveMode();
  Device.Pending = grOk;
  Device.DriverFileName[0] = '\0';
  Device.DriverRegistered = false;
  Device.Driver = DriverInfo{};
  std::fill(std::begin(Device.Fonts), std::end(Device.Fonts), nullptr);
  SetShownPage(0);
  Device.DrawnPage = 0;
  Device.Draw = DrawingState{};
  Device.Unseen = false;
}

void InitGraphUnseen() {
  InitGraphState();
  Device.Unseen = true;
  EnterMode(EgaLoMode);
}

int RegisterBGIdriver(const void* driver) {
  DriverInfo info{};
  int16_t result = driver ? CheckDriver(static_cast<const unsigned char*>(driver), info) : grInvalidDriver;
  if (result != grOk) {
    GraphFail(result);
    return result;
  }
  Device.Driver = info;
  Device.DriverRegistered = true;
  return 0;
}

int RegisterBGIfont(const void* font) {
  const unsigned char* blob = static_cast<const unsigned char*>(font);
  int number = blob ? CheckFont(blob) : grInvalidFont;
  if (number < 0) {
    GraphFail(static_cast<int16_t>(number));
    return number;
  }
  Device.Fonts[number] = blob;
  return number;
}

void DetectGraph(int16_t& driver, int16_t& mode) {
  if (DisplayOpen()) {
    // Faithful: a display is reported as VGA in its highest mode, as the
    // library detected it; the start-up's mode rule then picks EGA mode 0.
    driver = VgaDriver;
    mode = 2;
    return;
  }
  driver = grNotDetected;
  mode = 0;
  GraphFail(grNotDetected);
}

void InitGraph(int16_t& driver, int16_t& mode, const std::string& path) {
  LeaveMode();
  if (driver == DetectDriver) {
    DetectGraph(driver, mode);
    if (driver < 0) return;
    mode = EgaLoMode;  // the one mode our driver serves
  }
  int16_t result = driver < 0 ? grNotDetected : LoadDriver(driver, path);
  if (result == grOk && (mode < 0 || mode > Device.Driver.LastMode)) result = grInvalidMode;
  // Opened already by a detection, or not: the mode needs the display.
  if (result == grOk && !DisplayOpen()) result = grNotDetected;
  if (result != grOk) {
    GraphFail(result);
    return;
  }
  EnterMode(mode);
}

int16_t GetGraphMode() {
  if (Device.State == DeviceState::Open) return Device.Mode;
  GraphFail(grNoInitGraph);
  return grNoInitGraph;
}

void SetGraphMode(int16_t mode) {
  bool open = Device.State == DeviceState::Open;
  if (mode < 0 || (open && mode > Device.Driver.LastMode)) {
    GraphFail(grInvalidMode);
    return;
  }
  if (!open) {
    GraphFail(grNoInitGraph);
    return;
  }
  EnterMode(mode);
}

void CloseGraph() {
  if (Device.State == DeviceState::Closed) return;
  LeaveMode();
  TellDisplay();
}

int16_t GraphResult() {
  int16_t result = Device.Pending;
  Device.Pending = grOk;
  return result;
}

std::string GraphErrorMsg(int16_t code) {
  // Faithful: the messages word for word as the graphics library gave them,
  // the parentheses around a file name included; another code is
  // "Graphics error (n)". Fonts are never looked for on disk (an unregistered
  // font number is refused with -14), so the font file named in -8 and -13
  // stays empty: "Invalid font file ()".
  const std::string fontFile;
  const std::string driverFile = Device.DriverFileName;
  switch (code) {
    case grOk: return "No error";
    case grNoInitGraph: return "(BGI) graphics not installed";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found (" + driverFile + ")";
    case grInvalidDriver: return "Invalid device driver file (" + driverFile + ")";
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
// graph.h: pages
// ---------------------------------------------------------------------------

void SetVisualPage(int page) {
  if (page < 0 || page >= PageCount) {
    GraphFail(grError);
    return;
  }
  bool changed = page != VisualPage();
  SetShownPage(page);
  if (changed && Device.State == DeviceState::Open) TellDisplay();
}

void SetActivePage(int page) {
  if (page < 0 || page >= PageCount) {
    GraphFail(grError);
    return;
  }
  Device.DrawnPage = page;
}

void ClearDevice() {
  std::memset(ActivePage(), 0, PageBytes);
  MoveTo(0, 0);
}

// ---------------------------------------------------------------------------
// graph.h: the drawing state
// ---------------------------------------------------------------------------

void SetColor(int colour) {
  if (!IsColour(colour)) {
    GraphFail(grError);
    return;
  }
  Device.Draw.Colour = static_cast<uint8_t>(colour);
}

// The palette is fixed, so colour 0 always shows black; the value is kept
// only so that a wrong one is refused like the other settings.
void SetBkColor(int colour) {
  if (!IsColour(colour)) {
    GraphFail(grError);
    return;
  }
  Device.Draw.BkColour = static_cast<uint8_t>(colour);
}

void MoveTo(int x, int y) {
  Device.Draw.X = x;
  Device.Draw.Y = y;
}

void SetLineStyle(int style, unsigned pattern, int thickness) {
  if (style < 0 || style > 4 || thickness < 0 || thickness > 3) {
    GraphFail(grError);
    return;
  }
  Device.Draw.LineStyle = style;
  Device.Draw.LinePattern = style == 4 ? static_cast<uint16_t>(pattern) : LinePatterns[style];
  Device.Draw.Thickness = thickness;
}

// Pattern 0 fills with the background (colour 0), 1 with the colour; the
// hatched patterns are not drawn by this device.
void SetFillStyle(int pattern, int colour) {
  if (pattern < 0 || pattern > 1 || !IsColour(colour)) {
    GraphFail(grError);
    return;
  }
  Device.Draw.FillPattern = pattern;
  Device.Draw.FillColour = static_cast<uint8_t>(colour);
}

void SetTextStyle(int font, int direction, int size) {
  // Faithful: an unregistered font leaves -14 and selects the built-in font
  // at size 1; for the built-in font, size 0 is size 1.
  if (font < 0 || font >= FontSlots || (font != DefaultFont && !Device.Fonts[font])) {
    GraphFail(grInvalidFontNum);
    Device.Draw.Font = DefaultFont;
    Device.Draw.TextSize = 1;
    return;
  }
  // Only horizontal text is drawn by this device.
  if (direction != HorizDir || size < 0 || size > 10) {
    GraphFail(grError);
    return;
  }
  Device.Draw.Font = font;
  Device.Draw.TextSize = font == DefaultFont && size == 0 ? 1 : size;
}

int GetX() { return Device.Draw.X; }
int GetY() { return Device.Draw.Y; }
int GetColor() { return Device.Draw.Colour; }
