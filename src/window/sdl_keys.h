// sdl_keys.h -- the window's keyboard below the typed characters: which key
// presses are the console's keys. Called by display_sdl.cpp.
#pragma once

#include <SDL.h>

// The console key (display.h) of a key press, with Ctrl held or not; KeyNone
// for any other press.
int KeyOfPress(const SDL_Keysym& keysym);
