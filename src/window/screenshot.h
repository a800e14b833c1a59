// screenshot.h -- the window's screenshots (F12, Ctrl+F5): a page as a 4:3
// picture file that never replaces another. Called by display_sdl.cpp.
#pragma once

#include <cstdint>
#include <string>

// Saves the 640 x 200 page, 2.5 x 6 by nearest (1600 x 1200), as the first
// free biorhythm-NNNN.png in folder (empty: the current folder), made under a
// temporary name (tempfile.h); saved gets its path. False, with why, when
// none is free or it cannot be written.
bool SaveScreenshot(const uint8_t* page, const std::string& folder, std::string& saved, std::string& why);
