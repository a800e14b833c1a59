// window_commands.h -- the key presses the window keeps for itself (F12 and
// Ctrl+F5 save the screen, F11 and Alt+Enter full screen) and the notices
// they leave in its title. Called by display_sdl.cpp.
#pragma once

#include <SDL.h>

#include <cstdint>

extern const char* const WindowTitle;

// The window the commands act on, once it is made.
void CommandsActOn(SDL_Window* window);
// Started from the desktop: pictures go into the user's Pictures folder, and
// the title tells where each went.
void SavePicturesInPicturesFolder();
// Whether a key press is a window command; the program never sees those.
bool IsWindowCommand(const SDL_Keysym& keysym);
// Runs the command of a key press on the shown page; true when the window
// changed its size and must be presented again.
bool RunWindowCommand(const SDL_Keysym& keysym, const uint8_t* shownPixels);
// Puts the title back when the event is the end of a notice's moment (the
// timer TellInTitle started); any other event leaves it as it is.
void RestoreTitleAtNoticeEnd(const SDL_Event& event);
