// desktop_session.cpp -- the window's desktop session: SDL's driver order,
// the app id, and a time-limited look at the compositor and the X server
// before SDL's own connections. Touches the environment and SDL's hints.
#include "window/desktop_session.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "window/display_probe.h"

namespace {

// How long a display server may take to answer before it counts as none.
constexpr int AnswerLimitMs = 2500;

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// The drivers SDL is to try, in order: the user's SDL_VIDEODRIVER, else
// Wayland (for a Wayland session) and X11 (for an X session). SDL 2.26 tries
// X11 first, which on a Wayland desktop is Xwayland: the compositor then
// scales the window up, blurred. With X alone named, X alone is tried: SDL
// would go on to the others, and one that finds nothing may still say so on
// standard error (libwayland does, with XDG_RUNTIME_DIR unset).
std::string WantedDrivers() {
  if (IsSet("SDL_VIDEODRIVER")) return std::getenv("SDL_VIDEODRIVER");
  std::string drivers = IsSet("WAYLAND_DISPLAY") ? "wayland" : "";
  if (IsSet("DISPLAY")) drivers += drivers.empty() ? "x11" : ",x11";
  return drivers;
}

// Whether SDL may try this driver. A server that took the connection and
// then hung up, answered junk or kept silent counts as no server: SDL's
// Wayland driver dies of SIGSEGV on the first two and both its drivers wait
// for ever on the third. Debian's SDL 2.26 also takes a seat for granted: on
// a compositor that offers none (Weston's headless backend) it writes
// through the missing seat's record inside SDL_Init, so a compositor
// without one is refused outright (refused set), with a line saying so.
bool DriverUsable(const std::string& driver, bool& refused) {
  if (SDL_strcasecmp(driver.c_str(), "wayland") == 0) {
    CompositorAnswer compositor = AskCompositor(AnswerLimitMs);
    if (compositor.Answer == ServerAnswer::Answered && !compositor.HasSeat) {
      std::fprintf(stderr, "biorhythm: the Wayland compositor has no seat (no keyboard) for the window\n");
      refused = true;
    }
    return compositor.Answer == ServerAnswer::Answered && compositor.HasSeat;
  }
  if (SDL_strcasecmp(driver.c_str(), "x11") == 0) return AskXServer(AnswerLimitMs) != ServerAnswer::Broken;
  return true;
}

}  // namespace

bool PrepareDesktopSession() {
  // SDL reads these from the environment only; a user's own value stays.
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", DesktopAppId, 0);
  setenv("SDL_VIDEO_X11_WMCLASS", DesktopAppId, 0);
  std::string usable;
  std::istringstream wanted(WantedDrivers());
  bool refused = false;
  for (std::string driver; std::getline(wanted, driver, ',');) {
    if (driver.empty() || !DriverUsable(driver, refused)) {
      if (refused) return false;
      continue;
    }
    usable += (usable.empty() ? "" : ",") + driver;
  }
  if (usable.empty()) return false;
  // Over SDL_VIDEODRIVER too: a driver left out is one that would crash or hang.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, usable.c_str(), SDL_HINT_OVERRIDE);
  return true;
}

bool NoDesktopSession() { return !IsSet("SDL_VIDEODRIVER") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"); }
