// png.h -- writing pictures as PNG files: a page as the headless runner's
// 8-bit indexed frame, and the window's 4:3 screenshots. Called by the
// display backends and tests.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height palette indices as an 8-bit indexed PNG whose
// palette is the 16 EGA colours, through a temporary file renamed into place.
// False when the file cannot be written (errno tells why, where it can).
bool WriteIndexedPng(const std::string& path, const uint8_t* pixels, int width, int height);
// The same picture, whole, in a new temporary file beside path, left there
// under tempPath for the caller to link or rename (tempfile.h).
bool WriteIndexedPngTemp(const std::string& path, std::string& tempPath, const uint8_t* pixels, int width, int height);
