// display_web.cpp -- the display seam as a canvas on a web page (emscripten,
// Asyncify): the page's script (page.js, whose object programSide is
// Module.page here) draws the shown page and hands over each key as the
// browser names it, and each paste whole; here they become the console's
// keys (KeyOf, PostPaste). A wait suspends the program until a key or the
// page's timer. Touches only Module.page.
#include <emscripten.h>

#include <cstdint>
#include <string>

#include "console/key_queue.h"
#include "console/keys.h"
#include "platform/command_line.h"
#include "platform/display.h"
#include "platform/exit_codes.h"
#include "platform/framebuffer.h"

namespace {

// What the page hands over, as PageTakeHanded says.
enum HandedKind { HandedKey = 0, HandedCtrlKey = 1, HandedPaste = 2 };

// A key's name as the page asks about it (WebKeyOf): KeyboardEvent.key is
// one character or a short name, so a name that does not fit is no key.
constexpr int KeyNameSize = 64;
char KeyName[KeyNameSize];

}  // namespace

// The page's question as a key is pressed: is it one of the program's keys
// (its name's first size bytes in KeyName, ctrl: Ctrl counts)? The page
// takes the browser's default action only from those. Called from the
// page's key handler while the program waits: it only reads.
extern "C" EMSCRIPTEN_KEEPALIVE int WebKeyOf(int size, int ctrl) {
  if (size < 0 || size > KeyNameSize) return KeyNone;
  return KeyOf(std::string_view(KeyName, static_cast<std::size_t>(size)), ctrl != 0);
}

namespace {

// The bodies of EM_JS are JavaScript, which the C++ formatter would break.
// clang-format off
// The page copies the pixels and draws them if they differ from what it shows.
EM_JS(void, PagePresent, (const uint8_t* pixels, int size),
      { Module.page.present(HEAPU8.subarray(pixels, pixels + size)); });
EM_JS(void, PageWaitBegins, (int read, int ms), { Module.page.waitBegins(read !== 0, ms); });
// The program runs: the page may ask what a key is (keyOf(name, ctrl): the
// console's key code, or -1), through the name's place in memory.
EM_JS(void, PageProgramRuns, (char* name, int size), {
  const encoder = new TextEncoder();
  Module.page.programRuns((key, ctrl) => {
    const { read, written } = encoder.encodeInto(key, HEAPU8.subarray(name, name + size));
    return read === key.length ? _WebKeyOf(written, ctrl ? 1 : 0) : -1;
  });
});
// The size in bytes of the oldest thing the page was handed since the
// program last looked (a key's name, or a paste, as UTF-8), or -1 when
// there is none; the page holds it encoded for PageTakeHanded.
EM_JS(int, PageHandedSize, (), { return Module.page.handedSize(); });
// Copies that oldest thing into into (PageHandedSize bytes), drops it, and
// says what it was (HandedKind).
EM_JS(int, PageTakeHanded, (char* into), { return Module.page.takeHanded(HEAPU8, into); });
// The program's text, as UTF-8 bytes, for the page's log and the chart's
// table; kind is TextKind's number, in its order (page.js names them).
EM_JS(void, PageText, (int kind, int page, const char* utf8, int size),
      { Module.page.text(kind, page, HEAPU8.slice(utf8, utf8 + size)); });
// A timed wait's deadline passed (noted when the page is being measured).
EM_JS(void, PageDeadlinePassed, (), { Module.page.deadlinePassed(); });
// The program ends with code: words is how, as a sentence without its full
// stop (exit_codes.h), or null for a code the page has no words for.
EM_JS(void, PageEnds, (int code, const char* words),
      { Module.page.ends(code, words ? UTF8ToString(words) : null); });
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

// What the page was handed, posted: each key as the console's key function
// makes it, each paste as the console cuts it. True when there was any.
bool PostHanded() {
  bool posted = false;
  for (int size; (size = PageHandedSize()) >= 0;) {
    std::string text(static_cast<std::size_t>(size), '\0');
    int kind = PageTakeHanded(text.data());
    if (kind == HandedPaste) PostPaste(text);
    else PostKey(KeyOf(text, kind == HandedCtrlKey));
    posted = true;
  }
  return posted;
}

}  // namespace

const char* const DisplayProgramName = "biorhythm";
// The page has no command line (no_options.cpp).

// The page's canvas is always there.
bool DisplayOpen() {
  PageProgramRuns(KeyName, KeyNameSize);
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
    if (PostHanded()) return WaitEnd::Posted;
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

// The last screen stays on the page; the page says how the program ended.
void DisplayClose(int exitCode) {
  Present();
  const ExitMeaning* meaning = ExitMeaningOf(exitCode);
  PageEnds(exitCode, meaning ? meaning->Ended : nullptr);
}
