// user_dirs.h -- the desktop user's Pictures folder, as the XDG user
// directories name it (what `xdg-user-dir PICTURES` prints), read from the
// file itself, no program run. Called by display_sdl.cpp for screenshots
// of a program started from the desktop.
#pragma once

#include <string>

// The Pictures folder for this home and configuration folder (either may be
// null or empty: unset): XDG_PICTURES_DIR of <configHome>/user-dirs.dirs
// (configHome defaults to <home>/.config), a value "$HOME/..." or an
// absolute path; else the environment's XDG_PICTURES_DIR (pictures, may
// be null); else home. A folder that is not there is not taken: home is.
// A user-dirs.dirs that is not a regular file (a named pipe, a device) or is
// larger than 64 KiB counts as missing; reading it never waits.
std::string PicturesFolder(const char* home, const char* configHome, const char* pictures);
