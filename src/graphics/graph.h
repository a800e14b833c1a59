// graph.h -- the graphics device: four pages of 640 x 200 EGA palette indices,
// one drawing state, and the drawing operations under their classic names.
// Called by the program folders (app, dialogs, output, title); defined in
// device.cpp (opening, results, pages, state) and draw.cpp (drawing). Every operation
// draws on the active page only; nothing here presents anything to a display,
// except SetVisualPage and InitGraph/SetGraphMode, which tell the display seam
// (unless the pages were opened unseen).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Driver and mode numbers, and the graphics results.
constexpr int16_t DetectDriver = 0;
constexpr int16_t EgaDriver = 3;
constexpr int16_t Ega64Driver = 4;
constexpr int16_t VgaDriver = 9;
constexpr int16_t EgaLoMode = 0;  // 640 x 200, 16 colours, 4 pages

constexpr int16_t grOk = 0;
constexpr int16_t grNoInitGraph = -1;
constexpr int16_t grNotDetected = -2;
constexpr int16_t grFileNotFound = -3;
constexpr int16_t grInvalidDriver = -4;
constexpr int16_t grNoLoadMem = -5;
constexpr int16_t grNoScanMem = -6;
constexpr int16_t grNoFloodMem = -7;
constexpr int16_t grFontNotFound = -8;
constexpr int16_t grNoFontMem = -9;
constexpr int16_t grInvalidMode = -10;
constexpr int16_t grError = -11;
constexpr int16_t grIOerror = -12;
constexpr int16_t grInvalidFont = -13;
constexpr int16_t grInvalidFontNum = -14;
constexpr int16_t grInvalidVersion = -18;

// Line styles, fill patterns and fonts the program uses.
constexpr int SolidLn = 0;
constexpr int DashedLn = 3;
constexpr int NormWidth = 1;
constexpr int ThickWidth = 3;
constexpr int SolidFill = 1;
constexpr int DefaultFont = 0;  // the built-in 8 x 8 bitmap font
constexpr int TriplexFont = 1;
constexpr int SmallFont = 2;
constexpr int SansSerifFont = 3;
constexpr int GothicFont = 4;
constexpr int HorizDir = 0;
constexpr int NormalPut = 0;

// The driver and the four stroked fonts held inside the program. Each is an
// opaque blob that its registration checks before accepting it.
extern const unsigned char EgaVgaDriverData[];
extern const unsigned char GothicFontData[];
extern const unsigned char SansSerifFontData[];
extern const unsigned char SmallFontData[];
extern const unsigned char TriplexFontData[];

// Resets the whole device to "nothing open, nothing registered"; start-up.
void InitGraphState();
// Resets the device and opens EgaLoMode on the pages alone, without a
// display: nothing is ever presented or told to the seam but drawn text. The
// non-interactive form (values/), which saves its charts as pictures.
void InitGraphUnseen();
// Registers a driver blob; >= 0 on success, < 0 (and pending) on failure.
int RegisterBGIdriver(const void* driver);
// Registers a stroked font blob; its font number on success, < 0 on failure
// (grInvalidFont for a blob that is not a font).
int RegisterBGIfont(const void* font);
// Fills driver and mode: VgaDriver and its mode when the display seam has a
// display, otherwise driver grNotDetected with grNotDetected pending.
void DetectGraph(int16_t& driver, int16_t& mode);
// Opens the mode: EgaDriver with EgaLoMode gives 640 x 200, 4 blank pages.
// Other drivers are looked for as "<NAME>.BGI" in path (empty: current folder).
void InitGraph(int16_t& driver, int16_t& mode, const std::string& path);
// The open mode, or -1 (and -1 pending) when none is open.
int16_t GetGraphMode();
// Reopens the mode, all pages blank, the default state; bad mode: -10 pending.
void SetGraphMode(int16_t mode);
// Closes the mode and the display window's picture.
void CloseGraph();
// Returns the pending result and resets it to grOk.
int16_t GraphResult();
// The message text of a graphics result.
std::string GraphErrorMsg(int16_t code);

void SetVisualPage(int page);
void SetActivePage(int page);
// The active page becomes colour 0, the current position (0, 0).
void ClearDevice();
void SetColor(int colour);
void SetBkColor(int colour);
void MoveTo(int x, int y);
void LineTo(int x, int y);
void Line(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void SetLineStyle(int style, unsigned pattern, int thickness);
void SetFillStyle(int pattern, int colour);
// Four-neighbour fill bounded by border; a seed of the border colour paints nothing.
void FloodFill(int x, int y, int border);
// Bytes GetImage needs for the rectangle, corners included.
std::size_t ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, void* buffer);
// Draws a saved image with its top-left corner at (x, y), every pixel replaced.
void PutImage(int x, int y, const void* buffer, int op);
void SetTextStyle(int font, int direction, int size);
// Draws text at (x, y) and hands it to the display seam as text too.
void OutTextXY(int x, int y, const std::string& text);
// A text alternative for the picture on the active page, for assistive
// technology: a table with its caption, headings and rows (code page 437
// text, no tab or line end in a cell). Draws nothing; the display seam gets it.
void DescribePage(const std::string& caption, const std::vector<std::string>& headings,
                  const std::vector<std::vector<std::string>>& rows);

// Read-back, for tests and the platform layer.
int GetPixel(int x, int y);
int GetX();
int GetY();
int GetColor();
