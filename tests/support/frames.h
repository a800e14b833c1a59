// frames.h -- reading pages and frame files in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A 640 x 200 picture of palette indices.
struct Frame {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;
  int At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
  // Pixels of colour in the rectangle, corners included.
  int Count(int colour, int x1, int y1, int x2, int y2) const;
  // Pixels not of colour 0 in the rectangle.
  int Lit(int x1, int y1, int x2, int y2) const;
};

// Reads an 8-bit indexed PNG; fails the current test when it cannot.
Frame LoadFrame(const std::string& path);
// Reads the palette of an indexed PNG as 0xRRGGBB.
std::vector<uint32_t> LoadPalette(const std::string& path);
// A copy of a page of the graphics device.
Frame CapturePage(int page);
