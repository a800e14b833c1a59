// display_web.cpp -- the display seam as a canvas on a web page (emscripten,
// Asyncify): the page's script (page.js, whose object programSide is
// Module.page here) draws the shown page and hands over each key as it comes;
// a wait here suspends the program until a key or the page's timer. Touches
// only Module.page.
#include <emscripten.h>

#include <cstdint>

#include "console/key_queue.h"
#include "platform/cp437.h"
#include "platform/command_line.h"
#include "platform/display.h"
#include "platform/framebuffer.h"

namespace {

// The bodies of EM_JS are JavaScript, which the C++ formatter would break.
// clang-format off
// The page copies the pixels and draws them if they differ from what it shows.
EM_JS(void, PagePresent, (const uint8_t* pixels, int size),
      { Module.page.present(HEAPU8.subarray(pixels, pixels + size)); });
EM_JS(void, PageWaitBegins, (int read, int ms), { Module.page.waitBegins(read !== 0, ms); });
// How many keys the program's queue holds: the most a paste hands over.
EM_JS(void, PageKeyLimit, (int limit), { Module.page.keyLimit(limit); });
// The oldest key the page was handed since the program last looked (a
// Unicode character, or a control key below 32), or -1 when there is none.
EM_JS(int, PageTakeKey, (), { return Module.page.takeKey(); });
// The program's text, as UTF-8 bytes, for the page's log and the chart's
// table; kind is TextKind's number, in its order (page.js names them).
EM_JS(void, PageText, (int kind, int page, const char* utf8, int size),
      { Module.page.text(kind, page, HEAPU8.slice(utf8, utf8 + size)); });
// A timed wait's deadline passed (noted when the page is being measured).
EM_JS(void, PageDeadlinePassed, (), { Module.page.deadlinePassed(); });
// Suspends the program until the page has a key or timeoutMs has passed
// (-1: no timeout). The page calls resume (the resumed program runs inside
// that call) from its key handler or a setTimeout: nothing runs in between.
// The page makes the call itself so that it can catch the program's end,
// which the runtime throws out of it. An import that suspends: the link
// names it in ASYNCIFY_IMPORTS (CMakeLists.txt).
EM_JS(void, PageAwaitKey, (double timeoutMs),
      { Asyncify.handleSleep((resume) => Module.page.awaitKey(timeoutMs, resume)); });
// clang-format on

void Present() { PagePresent(ShownPixels(), PageBytes); }

int64_t NowUs() {
  static const double start = emscripten_get_now();
  return static_cast<int64_t>((emscripten_get_now() - start) * 1000);
}

// The keys the page was handed, posted as the console's keys: typed
// characters through code page 437 (one the set lacks is dropped), control
// keys as they are. True when there was one.
bool PostPageKeys() {
  bool posted = false;
  for (int key; (key = PageTakeKey()) >= 0;) {
    int code = key >= 32 ? Cp437FromUnicode(static_cast<char32_t>(key)) : key;
    if (code == KeyNone) continue;
    PostKey(code);
    posted = true;
  }
  return posted;
}

}  // namespace

const char* const DisplayProgramName = "biorhythm";
// The page has no command line (no_options.cpp).

// The page's canvas is always there.
bool DisplayOpen() {
  PageKeyLimit(static_cast<int>(KeyQueueLimit));
  return true;
}

void DisplayPageChanged() { Present(); }

void DisplayWaitBegins(WaitKind kind, int ms) {
  Present();
  PageWaitBegins(kind == WaitKind::Read, ms);
}

// A printer's wait ends at once, so no key comes during it: the page's paper takes every byte, it is never busy.
WaitEnd DisplayWait(int64_t untilUs, int writableFd) {
  if (writableFd >= 0) return WaitEnd::Writable;
  Present();  // the echo of the keys taken since the last wait
  for (;;) {
    if (PostPageKeys()) return WaitEnd::Posted;
    if (untilUs >= 0 && NowUs() >= untilUs) {
      PageDeadlinePassed();
      return WaitEnd::Deadline;
    }
    PageAwaitKey(untilUs < 0 ? -1 : static_cast<double>(untilUs - NowUs()) / 1000);
  }
}

void DisplayText(TextKind kind, int page, const std::string& utf8) {
  PageText(static_cast<int>(kind), page, utf8.data(), static_cast<int>(utf8.size()));
}

int64_t DisplayNowUs() { return NowUs(); }

// The last screen stays on the page; the page learns the end from the runtime.
void DisplayClose(int) { Present(); }
