// png.h -- writing pictures as PNG files: a page as the headless runner's
// 8-bit indexed frame, and the window's 4:3 screenshots. Called by the
// display backends and tests.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height palette indices as an 8-bit indexed PNG whose
// palette is the 16 EGA colours. False when the file cannot be written.
bool WriteIndexedPng(const std::string& path, const uint8_t* pixels, int width, int height);
