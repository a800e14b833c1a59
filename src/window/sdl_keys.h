// sdl_keys.h -- the window's keyboard below the typed characters: the names
// of the key presses that can be the console's keys, and which presses
// paste. What a key means is the console's (console/keys.h). Called by
// display_sdl.cpp.
#pragma once

#include <SDL.h>

// The console key of a key press, with Ctrl held or not (keys.h's KeyOf of
// the key's name); KeyNone for any other press.
int KeyOfPress(const SDL_Keysym& keysym);
// Ctrl+V or Shift+Insert: paste the clipboard.
bool IsPastePress(const SDL_Keysym& keysym);
