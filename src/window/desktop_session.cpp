// desktop_session.cpp -- the window's desktop session: SDL's driver order,
// the app id, and a look at a Wayland compositor before SDL's. Touches the
// environment, SDL's hints and a short Wayland connection of its own.
#include "window/desktop_session.h"

#include <SDL.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

void NoteGlobal(void* seat, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(seat) = true;
}

void ForgetGlobal(void*, wl_registry*, uint32_t) {}

// Debian's SDL 2.26 takes a seat for granted: on a compositor that offers
// none (Weston's headless backend) its Wayland driver writes through the
// missing seat's record while it sets up the mouse, inside SDL_Init, and the
// process dies of SIGSEGV. One registry round trip tells beforehand. True
// only when a compositor answered and had no seat; with no compositor to
// reach, SDL finds that out for itself and goes on to the next driver.
bool CompositorLacksSeat() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return false;
  static const wl_registry_listener listener = {NoteGlobal, ForgetGlobal};
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &seat);
  bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return answered && !seat;
}

}  // namespace

bool PrepareDesktopSession() {
  // SDL reads these from the environment only; a user's own value stays.
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", DesktopAppId, 0);
  setenv("SDL_VIDEO_X11_WMCLASS", DesktopAppId, 0);
  // SDL 2.26 tries X11 first, which on a Wayland desktop is Xwayland: the
  // compositor then scales the window up, blurred. Wayland first, X11 after
  // it for a session whose compositor cannot be reached.
  // With X alone named, X alone is tried: SDL would go on to the others, and
  // one that finds nothing may still say so on standard error (libwayland
  // does, with XDG_RUNTIME_DIR unset, after an X server that is not there).
  if (!IsSet("SDL_VIDEODRIVER") && IsSet("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
  else if (!IsSet("SDL_VIDEODRIVER") && IsSet("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  const char* drivers = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (drivers && SDL_strcasestr(drivers, "wayland") && CompositorLacksSeat()) {
    std::fprintf(stderr, "biorhythm: the Wayland compositor has no seat (no keyboard) for the window\n");
    return false;
  }
  return true;
}

bool NoDesktopSession() { return !IsSet("SDL_VIDEODRIVER") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"); }
