// window_icon.h -- the window's icon (the title's bird) as RGBA pixels, row by
// row, generated at build time from data/biorhythm.png by tools/icon_table.cpp.
// Read only by display_sdl.cpp.
#pragma once

extern const int WindowIconWidth;
extern const int WindowIconHeight;
extern const unsigned char WindowIconRgba[];  // WindowIconWidth * WindowIconHeight * 4 bytes
