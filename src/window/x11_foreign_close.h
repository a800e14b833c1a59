// x11_foreign_close.h -- the window destroyed by another X client
// (xdotool windowclose, a task manager's kill): that ends the program as a
// close does, not with Xlib's "BadWindow" and exit code 1. Read only by
// display_sdl.cpp, once its window exists.
#pragma once

#include <SDL.h>

// On X11, turns on SDL's SDL_SYSWMEVENT (one for each X event: the caller's
// event filter keeps only the one IsForeignClose names) and keeps Xlib's
// errors about the destroyed window from ending the process. Does nothing
// on another video driver.
void WatchForeignClose(SDL_Window* window);

// True for the event that tells the window was destroyed from outside.
bool IsForeignClose(const SDL_Event& event);
