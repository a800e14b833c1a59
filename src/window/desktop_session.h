// desktop_session.h -- which window system the window opens on, and how the
// program names itself to it. Read only by display_sdl.cpp, before SDL starts
// its video.
#pragma once

// The program's name to the desktop: the Wayland app id and the X11 window
// class, the name of its desktop entry (biorhythm.desktop).
constexpr const char* DesktopAppId = "biorhythm";

// True when neither an X nor a Wayland session is named, nor a driver chosen
// (SDL_VIDEODRIVER): there is nothing to open, and SDL's drivers would only
// complain on standard error.
bool NoDesktopSession();
// Chooses Wayland natively when there is a Wayland session (X11 when there is
// none, or whatever SDL_VIDEODRIVER says), leaving out each server that took
// the connection and did not answer as one (it hung up, answered junk or
// kept silent for a few seconds), and names the program to it. False when
// no server is left to try, or when the compositor has no seat (after a line
// on standard error saying so).
bool PrepareDesktopSession();
