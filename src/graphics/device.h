// device.h -- the graphics device's record, shared by its two halves:
// device.cpp (opening, registration, results, pages, the drawing state) and
// draw.cpp (lines, fill, images, text). Nothing else includes it.
#pragma once

#include <cstdint>

#include "graphics/graph.h"
#include "platform/framebuffer.h"

// Whether a mode is open. A driver is loaded exactly while a mode is open:
// InitGraph loads it and opens the mode together, CloseGraph drops both.
enum class DeviceState { Closed, Open };

// What the drawing operations draw with; a mode's opening resets it.
struct DrawingState {
  int X = 0, Y = 0;               // the current position
  uint8_t Colour = 15;            // lines and text
  uint8_t BkColour = 0;           // kept only to refuse a wrong one (the palette is fixed)
  int LineStyle = SolidLn;        // SolidLn .. 4 (the caller's pattern)
  uint16_t LinePattern = 0xFFFF;  // the style's 16 pixels, the first in the top bit
  int Thickness = NormWidth;      // NormWidth .. ThickWidth
  int FillPattern = SolidFill;    // or 0: the fill paints colour 0
  uint8_t FillColour = 15;
  int Font = DefaultFont;  // or a registered stroked font
  int TextSize = 1;        // the font's scale
};

// A registered or loaded driver: the adapters it serves, its one mode.
struct DriverInfo {
  int Adapters[3];
  int AdapterCount;
  int LastMode;
};

constexpr int FontSlots = 5;  // DefaultFont and the four stroked fonts

// The whole device; lives from InitGraphState to the end of the process.
struct DeviceRecord {
  DeviceState State;                      // the pages themselves are framebuffer.h's
  int16_t Mode;                           // the open mode; -1 while Closed
  int16_t Pending;                        // the graphics result GraphResult returns
  char DriverFileName[13];                // the driver file last looked for, for -3 and -4
  bool DriverRegistered;                  // EGAVGA handed over by RegisterBGIdriver
  DriverInfo Driver;                      // the registered or loaded driver
  const unsigned char* Fonts[FontSlots];  // registered stroked fonts by number
  int DrawnPage;                          // the active page, drawn on
  DrawingState Draw;
  bool Unseen;                            // opened by InitGraphUnseen: no display is told of anything
};
extern DeviceRecord Device;

// Leaves code as the pending graphics result.
void GraphFail(int16_t code);
// The active page's pixels.
inline uint8_t* ActivePage() { return PagePixels(Device.DrawnPage); }
// A 16-bit little-endian number (blob headers).
inline int Read16(const unsigned char* p) { return p[0] | (p[1] << 8); }
// A 32-bit little-endian number (blob and image headers).
inline uint32_t Read32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
