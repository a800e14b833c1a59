// window_commands.cpp -- the window's own keys: screenshots and full screen,
// and the notices in its title (window_commands.h). Touches the window's
// title and full-screen state, and the screenshot files (screenshot.h).
#include "window/window_commands.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window/screenshot.h"
#include "window/user_dirs.h"

const char* const WindowTitle = "Biorhythm";

namespace {

constexpr uint32_t NoticeMs = 3000;  // how long the title tells of a screenshot

struct CommandsRecord {
  SDL_Window* Window = nullptr;
  bool Desktop = false;        // --desktop: the title tells where each picture went
  std::string PicturesFolder;  // where screenshots go; empty: the current folder
};

CommandsRecord Commands;

// The event that puts the title back as it was, once a notice has been shown
// for a moment.
uint32_t NoticeEventType() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

// The notice's timer, on SDL's timer thread: the title is put back on the
// main thread, when the event loop meets this event.
uint32_t PostNoticeEnd(uint32_t, void*) {
  SDL_Event event{};
  event.type = NoticeEventType();
  SDL_PushEvent(&event);
  return 0;
}

// A notice in the window's title for a moment.
void TellInTitle(const std::string& notice) {
  SDL_SetWindowTitle(Commands.Window, (std::string(WindowTitle) + " - " + notice).c_str());
  if (NoticeEventType() != static_cast<uint32_t>(-1) && SDL_InitSubSystem(SDL_INIT_TIMER) == 0)
    SDL_AddTimer(NoticeMs, PostNoticeEnd, nullptr);
}

// The shown page as the next biorhythm-NNNN.png. A picture that could not be
// saved says so: in the title for a moment, and on standard error with the
// reason. Started from the desktop, the title tells where it went: the user
// did not choose the folder.
void SaveShownPage(const uint8_t* shownPixels) {
  std::string saved, why;
  if (!SaveScreenshot(shownPixels, Commands.PicturesFolder, saved, why)) {
    std::fprintf(stderr, "biorhythm: the screen was not saved: %s\n", why.c_str());
    TellInTitle("the screen was not saved");
  } else if (Commands.Desktop) {
    TellInTitle("saved " + saved);
  }
}

void ToggleFullScreen() {
  bool full = SDL_GetWindowFlags(Commands.Window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(Commands.Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

struct CommandKey {
  SDL_Keycode Sym;
  uint16_t Held;    // a modifier that must be held (either side), or 0
  bool FullScreen;  // else a screenshot
};

const CommandKey CommandKeys[] = {
    {SDLK_F12, 0, false},          {SDLK_F5, KMOD_CTRL, false},     {SDLK_F11, 0, true},
    {SDLK_RETURN, KMOD_ALT, true}, {SDLK_KP_ENTER, KMOD_ALT, true},
};

const CommandKey* CommandOf(const SDL_Keysym& keysym) {
  for (const CommandKey& command : CommandKeys)
    if (keysym.sym == command.Sym && (!command.Held || (keysym.mod & command.Held))) return &command;
  return nullptr;
}

}  // namespace

void CommandsActOn(SDL_Window* window) { Commands.Window = window; }

void SavePicturesInPicturesFolder() {
  Commands.Desktop = true;
  Commands.PicturesFolder = PicturesFolder(std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME"),
                                           std::getenv("XDG_PICTURES_DIR"));
}

bool IsWindowCommand(const SDL_Keysym& keysym) { return CommandOf(keysym) != nullptr; }

bool RunWindowCommand(const SDL_Keysym& keysym, const uint8_t* shownPixels) {
  const CommandKey* command = CommandOf(keysym);
  if (!command) return false;
  if (!command->FullScreen) {
    SaveShownPage(shownPixels);
    return false;
  }
  ToggleFullScreen();
  return true;
}

void RestoreTitleAtNoticeEnd(const SDL_Event& event) {
  if (event.type == NoticeEventType()) SDL_SetWindowTitle(Commands.Window, WindowTitle);
}
