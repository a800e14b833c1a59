// start_checks.h -- what the window's start checks so that it can say why no
// window opens, where SDL or the GL driver would crash or fail without a
// word: the address space the renderer needs, and the display a renderer
// could not be made for. Called by display_sdl.cpp while the window opens.
#pragma once

#include <SDL.h>

// Whether the process's address-space limit (RLIMIT_AS, ulimit -v) leaves
// room for the renderer; when it does not, says so in one line on standard
// error, with the limit and the need. Called before SDL starts: below the
// need, the GL driver dies of SIGSEGV as the renderer is made. The limit is
// only read, never raised.
bool AddressSpaceSuffices();
// Says in one line on standard error why the window or its renderer could
// not be made: the display's depth (X11; the window may be null) and what
// SDL said.
void SayWhyNoWindow(SDL_Window* window);
