// console_fuzz.cpp -- fuzz target: the console's line editor and its number,
// text and character reads, discards, error state, Delay and cursor moves,
// driven by arbitrary keystrokes. Touches the graphics pages and the console.
//
// Input: byte 0 gives the length n (1..16) of a script of operations, bytes
// 1..n the script (below), the rest are keystrokes (see fuzz_display.h). The
// script repeats until the keys run out (the console then halts, as when the
// window closes) or the operation limit is reached.
#include <cstdlib>
#include <string>

#include "fuzz_display.h"
#include "console/console.h"
#include "platform/framebuffer.h"
#include "graphics/graph.h"

namespace {

constexpr int64_t ClockLimitMs = 3600 * 1000;

// A broken promise of the console: stop with a report, keep the input.
void Require(bool holds) {
  if (!holds) std::abort();
}

void OpenScreen() {
  InitGraphState();
  Require(RegisterBGIdriver(EgaVgaDriverData) >= 0);
  int16_t driver = EgaDriver, mode = EgaLoMode;
  InitGraph(driver, mode, "");
  Require(GraphResult() == grOk);
  InitConsole();
}

void CheckCursor() {
  Require(WhereX() >= 1 && WhereX() <= ConsoleColumns);
  Require(WhereY() >= 1 && WhereY() <= ConsoleRows);
}

// A number entry followed by its error check, as the dialogs do it.
void ReadCheckedInteger() {
  int32_t value = ReadInteger();
  int16_t error = IOResult();
  Require(error == 0 || error == BadNumberError);
  Require(error == 0 || value == 0);
}

void ReadCheckedText(std::size_t maxLength) {
  std::string text = ReadText(maxLength);
  Require(text.size() <= maxLength && text.size() <= ConsoleLineLength);
  for (char c : text) Require(static_cast<unsigned char>(c) >= 32);
}

// One operation: the low 3 bits choose it, the high 5 its parameter.
void RunOperation(uint8_t op) {
  int param = op >> 3;
  switch (op & 7) {
    case 0: ReadInteger(); break;
    case 1: ReadCheckedInteger(); break;
    case 2: ReadCheckedText(static_cast<std::size_t>(param) * 9); break;
    case 3: ReadChar(); break;
    case 4: ReadLineEnd(); break;
    case 5: IOResult(); break;
    case 6: Delay(param * 250); break;
    default: GotoXY(param * 3 - 5, param - 3); break;
  }
  CheckCursor();
}

// The echo only ever touches page 0, in the console colour on black.
void CheckPages() {
  const uint8_t* page0 = PagePixels(0);
  for (int i = 0; i < PageBytes; ++i) Require(page0[i] == 0 || page0[i] == ConsoleColour);
  for (int page = 1; page < PageCount; ++page) {
    const uint8_t* pixels = PagePixels(page);
    for (int i = 0; i < PageBytes; ++i) Require(pixels[i] == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t scriptLength = std::size_t{1} + (data[0] & 15);
  if (size < 1 + scriptLength) return 0;
  const uint8_t* script = data + 1;
  FuzzDisplayStart(data + 1 + scriptLength, size - 1 - scriptLength, ClockLimitMs);
  OpenScreen();
  // A script whose reads all return at once (error state left set) would run
  // for ever; the limit leaves room for every key to be taken many times over.
  const std::size_t limit = 64 + 16 * size;
  try {
    for (std::size_t done = 0; done < limit; ++done) RunOperation(script[done % scriptLength]);
  } catch (const FuzzProgramEnded& ended) {
    // The console ends the run only for a closed window or Ctrl-Break.
    Require(ended.ExitCode == 255);
  } catch (const FuzzClockLimit&) {
  }
  CheckPages();
  return 0;
}
