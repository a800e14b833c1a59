// display_sdl.cpp -- the display seam as an SDL2 window: the shown page scaled
// to the 4:3 shape of the monitor it was made for, the window's keyboard
// posted key by key into the console's queue (its own keys, screenshots and
// full screen, are window_commands.h's), real time, and the waits on a busy
// printer. Touches SDL, and the printer's descriptor only through
// sdl_fd_watch.h (or by poll, when no window was opened).
#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_queue.h"
#include "console/keys.h"
#include "platform/cp437.h"
#include "platform/command_line.h"
#include "platform/display.h"
#include "platform/framebuffer.h"
#include "window/columns.h"
#include "window/desktop_session.h"
#include "window/latency_log.h"
#include "window/sdl_fd_watch.h"
#include "window/sdl_keys.h"
#include "window/start_checks.h"
#include "window/start_watchdog.h"
#include "window/terminal_handoff.h"
#include "window/window_commands.h"
#include "window/window_icon.h"
#include "window/x11_foreign_close.h"

namespace {

// The largest window side, in pixels, even where the renderer's textures
// could be larger: 8K full screen fits, and a frame buffer this size is
// 256 MiB, far from the sizes whose arithmetic overflows in SDL and Mesa.
constexpr int WindowSideLimit = 8192;

// The width of the 4:3 picture rowFactor x 200 rows tall: rowFactor x 800 / 3
// columns, rounded.
constexpr int PictureWidth(int rowFactor) { return (800 * rowFactor + 1) / 3; }

struct WindowRecord {
  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Page = nullptr;  // the shown page in colour, at the picture's width x 200
  int PageWidth = 0;
  std::vector<ColumnTap> Columns;   // how each column of page is sampled
  bool Presented = false;           // something was presented: PresentedPixels is on screen
  bool Posted = false;              // a key or a close was posted since the wait began
  int MaxWidth = 0, MaxHeight = 0;  // the largest window, in window units, the renderer can serve
  int PictureMaxWidth = 0, PictureMaxHeight = 0;  // the largest picture, in pixels
};

WindowRecord Window;
uint8_t PresentedPixels[PageBytes];  // the page as last presented

// ---- Drawing the page ----

// The page texture for a picture this wide, made again when the width changes.
bool PreparePage(int width) {
  if (Window.Page && Window.PageWidth == width) return true;
  if (Window.Page) SDL_DestroyTexture(Window.Page);
  Window.Page = SDL_CreateTexture(Window.Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width,
                                  ScreenHeight);
  Window.PageWidth = width;
  if (!Window.Page) return false;
  SDL_SetTextureScaleMode(Window.Page, SDL_ScaleModeNearest);
  Window.Columns = PlanColumns(width);
  return true;
}

bool RowPresented(const uint8_t* pixels, int y) {
  return std::memcmp(PresentedPixels + y * ScreenWidth, pixels + y * ScreenWidth, ScreenWidth) == 0;
}

// The shown page in colour at the picture's width, 200 rows, so that each
// present is one small upload and one copy, as in the least an SDL window
// costs. Only the band of rows that changed is made and uploaded again: an
// echoed key is 8 rows.
void UploadPage(int width) {
  const uint8_t* pixels = ShownPixels();
  bool whole = !Window.Presented || !Window.Page || Window.PageWidth != width;
  if (!PreparePage(width)) return;
  int first = 0, end = ScreenHeight;
  while (!whole && first < end && RowPresented(pixels, first)) ++first;
  while (!whole && end > first && RowPresented(pixels, end - 1)) --end;
  SDL_Rect band{0, first, width, end - first};
  void* locked = nullptr;
  int pitch = 0;
  if (first == end || SDL_LockTexture(Window.Page, &band, &locked, &pitch) != 0) return;
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | EgaPalette[i];
  for (int y = first; y < end; ++y) {
    const uint8_t* row = pixels + y * ScreenWidth;
    uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + (y - first) * pitch);
    ColourRow(row, Window.Columns, colours, out);
  }
  SDL_UnlockTexture(Window.Page);
  std::memcpy(PresentedPixels, pixels, PageBytes);
}

// The 4:3 picture, rowFactor x 200 rows and PictureWidth(rowFactor) columns,
// centred; below a factor of 1 just the shape.
SDL_Rect Letterbox(int outWidth, int outHeight) {
  int rowFactor = std::min(outHeight / ScreenHeight, outWidth * 3 / 800);
  int width = rowFactor >= 1 ? PictureWidth(rowFactor) : std::min(outWidth, outHeight * 4 / 3);
  int height = rowFactor >= 1 ? ScreenHeight * rowFactor : width * 3 / 4;
  return {(outWidth - width) / 2, (outHeight - height) / 2, width, height};
}

// The picture within the largest window's pixels (the renderer's largest
// texture, WindowSideLimit at most), centred in the whole output: a full
// screen larger than that (9000 pixels wide) shows the largest factor that
// fits within it.
SDL_Rect PictureRect(int outWidth, int outHeight) {
  SDL_Rect picture = Letterbox(std::min(outWidth, Window.PictureMaxWidth), std::min(outHeight, Window.PictureMaxHeight));
  picture.x = (outWidth - picture.w) / 2;
  picture.y = (outHeight - picture.h) / 2;
  return picture;
}

// Whether the window may be drawn at this size: its largest, or no larger
// than the screen it is on, as a full screen is (which cannot be made
// smaller), or a window its manager maximised; a screen's size is one the
// X server itself holds a frame buffer of, far from SDL's overflow.
bool SizeAccepted(int width, int height) {
  if (width <= Window.MaxWidth && height <= Window.MaxHeight) return true;
  SDL_Rect screen{};
  int display = SDL_GetWindowDisplayIndex(Window.Window);
  return display >= 0 && SDL_GetDisplayBounds(display, &screen) == 0 && width <= screen.w && height <= screen.h;
}

// A window made larger than the renderer can serve (possible without a
// window manager, which would heed the maximum size) is made smaller before
// anything is drawn at that size: drawing there dies inside Mesa or SDL. True
// when it was too large; its next size event presents.
bool ClampWindowSize() {
  int width = 0, height = 0;
  SDL_GetWindowSize(Window.Window, &width, &height);
  if (SizeAccepted(width, height)) return false;
  SDL_SetWindowSize(Window.Window, std::min(width, Window.MaxWidth), std::min(height, Window.MaxHeight));
  return true;
}

void Present() {
  if (!Window.Renderer || ClampWindowSize()) return;
  int outWidth = 0, outHeight = 0;
  SDL_GetRendererOutputSize(Window.Renderer, &outWidth, &outHeight);
  SDL_Rect target = PictureRect(outWidth, outHeight);
  UploadPage(std::max(target.w, 1));
  // The bars are filled, not cleared: under Wayland, SDL 2.26's GL renderers
  // leave a cleared buffer transparent, and the bars then show what lies
  // behind the window.
  SDL_SetRenderDrawColor(Window.Renderer, 0, 0, 0, 255);
  SDL_RenderFillRect(Window.Renderer, nullptr);
  SDL_RenderCopy(Window.Renderer, Window.Page, nullptr, &target);
  SDL_RenderPresent(Window.Renderer);
  Window.Presented = true;
  LatencyMark('P', SDL_GetTicks());
}

// Presents unless the window shows this very page already.
void PresentChanges() {
  if (!Window.Presented || std::memcmp(PresentedPixels, ShownPixels(), PageBytes) != 0) Present();
}

// ---- Keys for the program ----

// A key for the program, posted as it comes; the latency log notes its event.
void Post(int key, uint32_t eventMs) {
  if (key == KeyNone) return;
  PostKey(key);
  Window.Posted = true;
  LatencyMark('K', eventMs);
}

void PostWindowClosed() {
  PostClose();
  Window.Posted = true;
}

// UTF-8 text as the keyboard layout, a dead key, compose or an input method
// made it (an event's text ends with a whole character): each character is
// a key as the console's key function says (keys.h); those code page 437
// lacks are none.
void TypeText(const SDL_TextInputEvent& text) {
  std::string_view typed = text.text;
  for (std::size_t at = 0, length; at < typed.size(); at += length) {
    length = Utf8CharacterLength(typed, at);
    Post(KeyOf(typed.substr(at, length), false), text.timestamp);
  }
}

// The clipboard (Ctrl+V, Shift+Insert) or the selection (the middle
// button), pasted as the console cuts a paste (PostPaste).
void Paste(char* text) {
  if (!text) return;
  if (*text) {
    PostPaste(text);
    Window.Posted = true;
  }
  SDL_free(text);
}

// ---- Events ----

// A press with Ctrl held or a window command types nothing, though SDL may
// queue its text right behind it (to X, Ctrl+1 is "1"): that text goes.
void DropTextOfPress() {
  SDL_Event next;
  if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT)
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
}

// A key press is a window command (run once, not again while the key is
// held) or a key for the program.
void HandlePress(const SDL_KeyboardEvent& press) {
  bool command = IsWindowCommand(press.keysym);
  if (command || (press.keysym.mod & KMOD_CTRL)) DropTextOfPress();
  if (!command && IsPastePress(press.keysym)) Paste(SDL_GetClipboardText());
  else if (!command) Post(KeyOfPress(press.keysym), press.timestamp);
  else if (!press.repeat && RunWindowCommand(press.keysym, ShownPixels())) Present();
}

bool NeedsRepaint(uint8_t windowEvent) {
  return windowEvent == SDL_WINDOWEVENT_EXPOSED || windowEvent == SDL_WINDOWEVENT_RESIZED ||
         windowEvent == SDL_WINDOWEVENT_SIZE_CHANGED || windowEvent == SDL_WINDOWEVENT_SHOWN;
}

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: PostWindowClosed(); break;
    case SDL_WINDOWEVENT:
      if (NeedsRepaint(event.window.event)) Present();
      break;
    case SDL_TEXTINPUT: TypeText(event.text); break;
    case SDL_KEYDOWN: HandlePress(event.key); break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_MIDDLE) Paste(SDL_GetPrimarySelectionText());
      break;
    case SDL_SYSWMEVENT:
      if (IsForeignClose(event)) PostWindowClosed();
      break;
    default: RestoreTitleAtNoticeEnd(event); break;
  }
}

// Waits for one event until the clock reaches untilUs; false when it did.
// SDL waits whole ms, so each wait is rounded up. The kernel may end a wait
// of t ms up to t/1000 late (t/200 when niced) to batch wake-ups, so all but
// a 64th is waited first and the rest after: a 5 s Delay ends as close to
// its time as a short one.
bool WaitForEvent(int64_t untilUs, SDL_Event& event) {
  if (untilUs < 0) return SDL_WaitEvent(&event) == 1;
  for (int64_t left; (left = untilUs - DisplayNowUs()) > 0;) {
    int64_t leftMs = (left + 999) / 1000;
    int ms = static_cast<int>(std::min<int64_t>(leftMs - leftMs / 64, 1 << 30));
    if (SDL_WaitEventTimeout(&event, ms) == 1) return true;
  }
  return false;
}

void IgnoreUnusedEvents() {
  const uint32_t unused[] = {SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYUP,
                             SDL_FINGERDOWN,  SDL_FINGERUP,      SDL_FINGERMOTION};
  for (uint32_t type : unused) SDL_EventState(type, SDL_IGNORE);
}

// The largest whole factor whose window fits 90 % of the desktop, 1 to 4.
int FirstFactor() {
  SDL_Rect usable{0, 0, PictureWidth(4), ScreenHeight * 4};
  SDL_GetDisplayUsableBounds(0, &usable);
  int rowFactor = 4;
  while (rowFactor > 1 && (PictureWidth(rowFactor) > usable.w * 9 / 10 || ScreenHeight * rowFactor > usable.h * 9 / 10))
    --rowFactor;
  return rowFactor;
}

// SDL's event filter, which sees each event before SDL's own watchers (the
// renderer's among them) and before the queue. A size beyond the window's
// largest, on a screen smaller than it, goes no further: the software renderer's watcher would make a
// frame buffer of that size at once, and its size arithmetic overflows
// (32767 x 32767); Present makes the window smaller. Of the X events
// (SDL_SYSWMEVENT) only the window's destruction is kept: the others would
// only wake the waits for nothing.
int FilterEvent(void*, SDL_Event* event) {
  if (event->type == SDL_WINDOWEVENT &&
      (event->window.event == SDL_WINDOWEVENT_RESIZED || event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
    return SizeAccepted(event->window.data1, event->window.data2);
  if (event->type == SDL_SYSWMEVENT) return IsForeignClose(*event);
  return 1;
}

// The window's largest size: WindowSideLimit pixels a side, or the
// renderer's largest texture where that is less (the page's texture is as
// wide as the picture), in window units (a high-density output has more
// pixels than units).
void LimitWindowSize() {
  int maxWidth = WindowSideLimit, maxHeight = WindowSideLimit;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(Window.Renderer, &info) == 0) {
    if (info.max_texture_width > 0) maxWidth = std::min(maxWidth, info.max_texture_width);
    if (info.max_texture_height > 0) maxHeight = std::min(maxHeight, info.max_texture_height);
  }
  int width = 1, height = 1, outWidth = 1, outHeight = 1;
  SDL_GetWindowSize(Window.Window, &width, &height);
  SDL_GetRendererOutputSize(Window.Renderer, &outWidth, &outHeight);
  Window.PictureMaxWidth = maxWidth;
  Window.PictureMaxHeight = maxHeight;
  Window.MaxWidth = static_cast<int>(int64_t{maxWidth} * width / std::max(outWidth, width));
  Window.MaxHeight = static_cast<int>(int64_t{maxHeight} * height / std::max(outHeight, height));
  SDL_SetWindowMaximumSize(Window.Window, Window.MaxWidth, Window.MaxHeight);
}

bool CreateRenderer() {
  Window.Renderer = SDL_CreateRenderer(Window.Window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!Window.Renderer) Window.Renderer = SDL_CreateRenderer(Window.Window, -1, SDL_RENDERER_SOFTWARE);
  if (!Window.Renderer) return false;
  LimitWindowSize();
  return PreparePage(ScreenWidth);
}

// The title's bird (data/biorhythm.png, compiled in) as the window's icon.
void SetIcon() {
  // The surface only borrows the table; SDL copies the pixels it reads.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(WindowIconRgba), WindowIconWidth,
                                                         WindowIconHeight, 32, WindowIconWidth * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(Window.Window, icon);
  SDL_FreeSurface(icon);
}

// SDL falls back to drivers that draw nowhere when there is no X or Wayland
// session; for the program that is no display at all.
bool ShowsAnything(const char* driver) {
  if (!driver) return false;
  for (const char* none : {"offscreen", "dummy", "evdev"})
    if (SDL_strcasecmp(driver, none) == 0) return false;
  return true;
}

}  // namespace

void DisplayStartedFromDesktop() { SavePicturesInPicturesFolder(); }

namespace {

// The window's start-up, from the probes to the window shown, ends within
// this limit (the probes take 2.5 s each at most), whatever the servers do.
constexpr int StartLimitMs = 8000;

bool OpenWindow();

}  // namespace

bool DisplayOpen() {
  if (Window.Window) return true;
  LatencyLogOpen();
  LatencyStartMark(StartPhase::Opening);
  StartStartWatchdog(StartLimitMs, "biorhythm: the display server stopped answering; no window could be opened");
  bool opened = OpenWindow();
  StopStartWatchdog();
  if (!opened) RunInTerminalInstead();  // returns only where there is no terminal to run in
  return opened;
}

namespace {

bool OpenWindow() {
  // SDL's own handlers turn SIGINT and SIGTERM into a quit event, which a
  // wait blocked on the X connection does not see until the next X event;
  // the default action ends the process at once.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (NoDesktopSession() || !PrepareDesktopSession()) return false;
  LatencyStartMark(StartPhase::Probed);
  if (!AddressSpaceSuffices() || SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  if (!ShowsAnything(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
    return false;
  }
  LatencyStartMark(StartPhase::SdlReady);
  int rowFactor = FirstFactor();
  // Hidden until it has its title and icon: a window manager that sees it
  // mapped takes it as it is then.
  Window.Window = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, PictureWidth(rowFactor),
                                   ScreenHeight * rowFactor,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  LatencyStartMark(StartPhase::Window);
  if (!Window.Window || !CreateRenderer()) {
    SayWhyNoWindow(Window.Window);
    SDL_Quit();
    Window = WindowRecord{};
    return false;
  }
  LatencyStartMark(StartPhase::Renderer);
  SDL_SetWindowMinimumSize(Window.Window, PictureWidth(1), ScreenHeight);
  CommandsActOn(Window.Window);
  SetIcon();
  LatencyStartMark(StartPhase::Icon);
  SDL_ShowWindow(Window.Window);
  LatencyStartMark(StartPhase::Shown);
  IgnoreUnusedEvents();
  SDL_SetEventFilter(FilterEvent, nullptr);
  WatchForeignClose(Window.Window);
  SDL_StartTextInput();
  return true;
}

}  // namespace

void DisplayPageChanged() { PresentChanges(); }

void DisplayWaitBegins(WaitKind kind, int ms) {
  PresentChanges();
  if (kind == WaitKind::Delay) LatencyMark('D', static_cast<uint32_t>(ms));
}

// ---- Waits ----

namespace {

// Handles the window's events until one posts a key or a close, the clock
// reaches untilUs, or the watcher's event of this wait comes.
WaitEnd AwaitEvents(int64_t untilUs, const FdWatch* watch) {
  SDL_Event event;
  Window.Posted = false;
  while (!Window.Posted) {
    if (!WaitForEvent(untilUs, event)) {
      if (untilUs < 0) PostWindowClosed();  // the event queue failed: nothing more can be typed
      else if (!watch) LatencyMark('E', SDL_GetTicks());
      return untilUs < 0 ? WaitEnd::Posted : WaitEnd::Deadline;
    }
    if (watch && event.type == FdWatchEventType()) {
      if (event.user.code == watch->Serial) return WaitEnd::Writable;
      continue;  // a late event of an earlier wait
    }
    HandleEvent(event);
  }
  return WaitEnd::Posted;
}

// With no window (the non-interactive form opens none), a printer's
// descriptor is waited on alone, in real time; there is nothing to keep alive.
WaitEnd AwaitWritableAlone(int fd, int64_t untilUs) {
  for (;;) {
    int64_t leftMs = std::max<int64_t>((untilUs - DisplayNowUs() + 999) / 1000, 0);
    pollfd device{fd, POLLOUT, 0};
    int n = poll(&device, 1, static_cast<int>(leftMs));
    if (n > 0) return WaitEnd::Writable;
    if (n == 0 || errno != EINTR) return WaitEnd::Deadline;
  }
}

}  // namespace

// The echo of keys just taken is drawn between waits; a cheap comparison
// tells whether it still has to be shown. A printer's descriptor is watched
// on a thread of its own (sdl_fd_watch.h), so that the wait blocks in SDL's
// event wait and the window goes on answering: repaints, a close, Ctrl-Break.
WaitEnd DisplayWait(int64_t untilUs, int writableFd) {
  if (!Window.Window) {
    if (writableFd >= 0) return AwaitWritableAlone(writableFd, untilUs);
    PostClose();
    return WaitEnd::Posted;
  }
  FdWatch watch;
  if (writableFd >= 0 && !FdWatchStart(writableFd, watch)) return WaitEnd::Deadline;
  // Presenting with the watcher started is safe: it only posts an event.
  PresentChanges();
  WaitEnd end = AwaitEvents(untilUs, writableFd >= 0 ? &watch : nullptr);
  if (writableFd >= 0) FdWatchStop(watch);
  return end;
}

// The window shows its text as pixels only; a desktop screen reader has
// nothing to read it from.
void DisplayText(TextKind, int, const std::string&) {}

int64_t DisplayNowUs() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

// The window is left to the end of the process, which closes it with the X
// connection. Tearing SDL down here races with SDL itself: a key or a close
// queued during a wait makes SDL send a wake-up event to the window over its
// second X connection, and when the window is destroyed first the server
// answers with BadWindow, which Xlib's default handler turns into exit code 1
// as SDL_Quit closes that connection.
void DisplayClose(int) { LatencyLogWrite(); }
