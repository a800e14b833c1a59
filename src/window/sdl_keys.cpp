// sdl_keys.cpp -- the names of SDL's key presses as the console's key
// function knows them, as a table; the paste keys. Touches nothing.
#include "window/sdl_keys.h"

#include <string>

#include "console/keys.h"

namespace {

// The presses named for the console.
// Typed characters come as text events instead (display_sdl.cpp, TypeText).
struct PressName {
  SDL_Keycode Sym;
  const char* Name;
};

const PressName PressNames[] = {
    {SDLK_RETURN, "Enter"},      {SDLK_KP_ENTER, "Enter"}, {SDLK_BACKSPACE, "Backspace"}, {SDLK_ESCAPE, "Escape"},
    {SDLK_PAUSE, "Pause"},       {SDLK_CANCEL, "Cancel"},  {SDLK_SCROLLLOCK, "ScrollLock"},
};

// A letter with Ctrl held is named by itself; without Ctrl it types, and
// its text event brings it.
std::string NameOf(SDL_Keycode sym, bool ctrl) {
  if (sym >= SDLK_a && sym <= SDLK_z) return ctrl ? std::string(1, static_cast<char>(sym)) : std::string();
  for (const PressName& press : PressNames)
    if (sym == press.Sym) return press.Name;
  return {};
}

}  // namespace

int KeyOfPress(const SDL_Keysym& keysym) {
  bool ctrl = keysym.mod & KMOD_CTRL;
  std::string name = NameOf(keysym.sym, ctrl);
  return name.empty() ? KeyNone : KeyOf(name, ctrl);
}

bool IsPastePress(const SDL_Keysym& keysym) {
  bool ctrl = keysym.mod & KMOD_CTRL, shift = keysym.mod & KMOD_SHIFT, alt = keysym.mod & KMOD_ALT;
  return (keysym.sym == SDLK_v && ctrl && !alt) || (keysym.sym == SDLK_INSERT && shift && !ctrl && !alt);
}
