// display_web.cpp -- the display seam as a canvas on a web page (emscripten,
// Asyncify): the page's script (web/page.js, as Module.page) draws the shown
// page, queues the keys and wakes a wait; a wait here suspends the program
// until a key or the page's timer. Touches only Module.page.
#include <emscripten.h>

#include <cstdint>

#include "platform/cp437.h"
#include "platform/display.h"
#include "platform/framebuffer.h"

namespace {

// The bodies of EM_JS are JavaScript, which the C++ formatter would break.
// clang-format off
// The page copies the pixels and draws them if they differ from what it shows.
EM_JS(void, PagePresent, (const uint8_t* pixels, int size),
      { Module.page.present(HEAPU8.subarray(pixels, pixels + size)); });
EM_JS(void, PageWaitBegins, (int read, int ms), { Module.page.waitBegins(read !== 0, ms); });
// The oldest key the page holds (a Unicode character, or a control key below
// 32), or -1 when it holds none.
EM_JS(int, PageTakeKey, (), { return Module.page.takeKey(); });
// The program's text, as UTF-8 bytes, for the page's log and the chart's
// table; kind is TextKind's number, in its order (page.js names them).
EM_JS(void, PageText, (int kind, int page, const char* utf8, int size),
      { Module.page.text(kind, page, HEAPU8.slice(utf8, utf8 + size)); });
// A timed wait's deadline passed (noted when the page is being measured).
EM_JS(void, PageDeadlinePassed, (), { Module.page.deadlinePassed(); });
// Suspends the program until the page has a key or timeoutMs has passed
// (-1: no timeout). The page calls wakeUp (the resumed program runs inside
// that call) from its key handler or a setTimeout: nothing runs in between.
// The page makes the call itself so that it can catch the program's end,
// which the runtime throws out of it. An import that suspends: the link
// names it in ASYNCIFY_IMPORTS (web/CMakeLists.txt).
EM_JS(void, PageAwaitKey, (double timeoutMs),
      { Asyncify.handleSleep((wakeUp) => Module.page.awaitKey(timeoutMs, wakeUp)); });
// clang-format on

void Present() {
  static uint8_t blank[PageBytes];
  PagePresent(GraphicsOpen() ? PagePixels(VisualPage()) : blank, PageBytes);
}

double NowPreciseMs() {
  static const double start = emscripten_get_now();
  return emscripten_get_now() - start;
}

// A key from the page as the console's key: typed characters through code
// page 437 (KeyNone for one the set lacks), control keys as they are.
int ConsoleKey(int key) { return key >= 32 ? Cp437FromUnicode(static_cast<char32_t>(key)) : key; }

}  // namespace

// The page has no command line.
ProgramOptions DisplayParseArguments(int, char**) { return {}; }

// The page's canvas is always there.
bool DisplayOpen() { return true; }

void DisplayPageChanged() { Present(); }

void DisplayWaitBegins(WaitKind kind, int ms) {
  Present();
  PageWaitBegins(kind == WaitKind::Read, ms);
}

// As in the window: the deadline has passed only once the millisecond clock
// shows the next millisecond, so a Delay is never short.
int DisplayNextKey(int64_t deadlineMs) {
  Present();  // the echo of type-ahead keys taken since the last wait
  for (;;) {
    int key = PageTakeKey();
    if (key >= 0) {
      key = ConsoleKey(key);
      if (key >= 0) return key;
      continue;
    }
    double timeout = -1;
    if (deadlineMs >= 0) {
      timeout = static_cast<double>(deadlineMs + 1) - NowPreciseMs();
      if (timeout <= 0) {
        PageDeadlinePassed();
        return KeyNone;
      }
    }
    PageAwaitKey(timeout);
  }
}

// The page's printer is its paper, which takes every byte at once: it is never busy.
bool DisplayWaitWritable(int, int) { return true; }

void DisplayText(TextKind kind, int page, const std::string& utf8) {
  PageText(static_cast<int>(kind), page, utf8.data(), static_cast<int>(utf8.size()));
}

int64_t DisplayNowMs() { return static_cast<int64_t>(NowPreciseMs()); }

// The last screen stays on the page; the page learns the end from the runtime.
void DisplayClose(int) { Present(); }
