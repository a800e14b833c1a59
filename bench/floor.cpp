// floor.cpp -- the least an SDL2 window of ours can cost: a window of the
// program's first size, opened as the program opens its own (made hidden,
// its renderer made, then shown), one 640 x 200 streaming texture presented
// at start, on a repaint and after each key, and a blocking wait for events.
// It writes the program's timing log (BIORHYTHM_LATENCY_LOG), the phases of
// its opening included, so the same measurements apply to both. Closing the
// window ends it. Touches SDL and the log file.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Width = 640;
constexpr int Height = 200;

struct FloorRecord {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  std::vector<uint32_t> Pixels = std::vector<uint32_t>(Width * Height, 0xFF0000AAu);
  std::vector<char> Log;  // the timing log's lines, written at exit
  const char* LogPath = nullptr;
  int Keys = 0;
};

FloorRecord Floor;

// The same clock and line format as the program's log.
void Mark(char kind, uint32_t eventMs) {
  if (!Floor.LogPath) return;
  uint64_t counter = SDL_GetPerformanceCounter(), frequency = SDL_GetPerformanceFrequency();
  uint64_t us = counter / frequency * 1000000 + counter % frequency * 1000000 / frequency;
  char line[48];
  int n = std::snprintf(line, sizeof line, "%c %u %llu\n", kind, eventMs, static_cast<unsigned long long>(us));
  Floor.Log.insert(Floor.Log.end(), line, line + n);
}

void WriteLog() {
  if (!Floor.LogPath) return;
  if (FILE* out = std::fopen(Floor.LogPath, "w")) {
    std::fwrite(Floor.Log.data(), 1, Floor.Log.size(), out);
    std::fclose(out);
  }
}

// Uploads the texture (one pixel changed per key, as an echo would) and presents it.
void Present() {
  Floor.Pixels[static_cast<std::size_t>(Floor.Keys % (Width * Height))] = 0xFFAAAAAAu;
  SDL_UpdateTexture(Floor.Texture, nullptr, Floor.Pixels.data(), Width * 4);
  SDL_SetRenderDrawColor(Floor.Renderer, 0, 0, 0, 255);
  SDL_RenderClear(Floor.Renderer);
  SDL_RenderCopy(Floor.Renderer, Floor.Texture, nullptr, nullptr);
  SDL_RenderPresent(Floor.Renderer);
  Mark('P', SDL_GetTicks());
}

void TakeKey(uint32_t eventMs) {
  ++Floor.Keys;
  Mark('K', eventMs);
  Present();
}

// The program's first window: the largest 4:3 factor fitting 90 % of the desktop.
void FirstSize(int& width, int& height) {
  SDL_Rect usable{0, 0, 1067, 800};
  SDL_GetDisplayUsableBounds(0, &usable);
  int k = 4;
  while (k > 1 && ((800 * k + 1) / 3 > usable.w * 9 / 10 || Height * k > usable.h * 9 / 10)) --k;
  width = (800 * k + 1) / 3;
  height = Height * k;
}

// The phases of the opening, numbered as the program numbers them
// (src/window/latency_log.h); the floor has no display probe and no icon.
enum Phase : uint32_t { Opening = 0, SdlReady = 2, WindowMade = 3, RendererMade = 4, Shown = 6 };

bool Open() {
  Mark('S', Opening);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  Mark('S', SdlReady);
  int width = 0, height = 0;
  FirstSize(width, height);
  Floor.Window = SDL_CreateWindow("Biorhythm floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!Floor.Window) return false;
  Mark('S', WindowMade);
  Floor.Renderer = SDL_CreateRenderer(Floor.Window, -1, 0);
  if (!Floor.Renderer) return false;
  Floor.Texture = SDL_CreateTexture(Floor.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Width,
                                    Height);
  if (!Floor.Texture) return false;
  Mark('S', RendererMade);
  SDL_ShowWindow(Floor.Window);
  Mark('S', Shown);
  SDL_StartTextInput();
  return true;
}

// Handles one event; false when the window was closed.
bool Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: return false;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        Present();
      return true;
    case SDL_TEXTINPUT: TakeKey(event.text.timestamp); return true;
    case SDL_KEYDOWN:
      switch (event.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_BACKSPACE:
        case SDLK_ESCAPE: TakeKey(event.key.timestamp); break;
        default: break;
      }
      return true;
    default: return true;
  }
}

}  // namespace

int main() {
  Floor.LogPath = std::getenv("BIORHYTHM_LATENCY_LOG");
  if (!Open()) {
    std::fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  Present();
  SDL_Event event;
  // The program's longest wait is as long as this; it wakes only for events.
  while (SDL_WaitEventTimeout(&event, 1 << 30) != 1 || Handle(event)) {}
  WriteLog();
  SDL_Quit();
  return 0;
}
