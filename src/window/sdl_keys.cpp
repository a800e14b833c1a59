// sdl_keys.cpp -- the console's keys among SDL's key presses, as a table.
// Touches nothing.
#include "window/sdl_keys.h"

#include "platform/display.h"

namespace {

// The console's keys among the key presses, with Ctrl held or not. Typed
// characters come as text events instead (display_sdl.cpp, TypeText).
struct PressKey {
  SDL_Keycode Sym;
  bool Ctrl;
  int Key;
};

const PressKey PressKeys[] = {
    {SDLK_RETURN, false, KeyEnter},  {SDLK_KP_ENTER, false, KeyEnter}, {SDLK_BACKSPACE, false, KeyBackspace},
    {SDLK_ESCAPE, false, KeyEscape}, {SDLK_a, true, KeyCtrlA},         {SDLK_d, true, KeyCtrlD},
    {SDLK_f, true, KeyCtrlF},        {SDLK_s, true, KeyCtrlS},         {SDLK_c, true, KeyBreak},
    {SDLK_PAUSE, true, KeyBreak},    {SDLK_CANCEL, true, KeyBreak},    {SDLK_SCROLLLOCK, true, KeyBreak},
};

}  // namespace

int KeyOfPress(const SDL_Keysym& keysym) {
  bool ctrl = keysym.mod & KMOD_CTRL;
  for (const PressKey& press : PressKeys)
    if (keysym.sym == press.Sym && ctrl == press.Ctrl) return press.Key;
  return KeyNone;
}
