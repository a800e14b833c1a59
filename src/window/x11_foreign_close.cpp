// x11_foreign_close.cpp -- the window's DestroyNotify as a close, and Xlib's
// errors about that window kept back. Touches Xlib's error handler
// (process-wide; nothing else in the program sets one).
#include "window/x11_foreign_close.h"

#include <SDL_syswm.h>

namespace {

Window WatchedWindow = 0;                // the X window of the program's window, once watched
XErrorHandler EarlierHandler = nullptr;  // SDL's (or Xlib's own), for every other error

// Once another client destroyed the window, the requests SDL still makes on
// it (input selection, the GL drawable, the title) fail with BadWindow or
// BadDrawable; Xlib's default handler would print them and exit with 1.
int KeepBackErrorsOfWindow(Display* display, XErrorEvent* error) {
  if (WatchedWindow && error->resourceid == WatchedWindow) return 0;
  return EarlierHandler ? EarlierHandler(display, error) : 0;
}

bool IsDestroyNotify(const SDL_Event& event) {
  const SDL_SysWMmsg* message = event.syswm.msg;
  return event.type == SDL_SYSWMEVENT && message && message->subsystem == SDL_SYSWM_X11 &&
         message->msg.x11.event.type == DestroyNotify && message->msg.x11.event.xdestroywindow.window == WatchedWindow;
}

}  // namespace

void WatchForeignClose(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  WatchedWindow = info.info.x11.window;
  EarlierHandler = XSetErrorHandler(KeepBackErrorsOfWindow);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool IsForeignClose(const SDL_Event& event) { return WatchedWindow && IsDestroyNotify(event); }
