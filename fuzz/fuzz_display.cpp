// fuzz_display.cpp -- the display seam for the fuzz targets (see the header):
// no window, keys from the fuzz input, a virtual clock with a limit. Touches
// nothing outside its own record (the printer's descriptor is only polled).
#include "fuzz_display.h"

#include <poll.h>

#include <cstdlib>
#include <string>

#include "console/byte_keyboard.h"
#include "console/key_queue.h"
#include "platform/command_line.h"
#include "platform/display.h"

namespace {

struct FuzzRecord {
  const uint8_t* Keys = nullptr;
  std::size_t Size = 0;
  std::size_t Pos = 0;
  int64_t ClockUs = 0;  // moves only when a timed wait runs out
  int64_t ClockLimitUs = 0;
  ByteKeyboard Keyboard;         // the keys' UTF-8, as the headless runner reads it
  std::size_t EchoedOnLine = 0;  // characters of the line's echo not rubbed out
};

FuzzRecord Fuzz;

// Posts the next key of the text ahead (wait marks skipped: a read takes
// those keys too); the window closes at a close byte or when the bytes run out.
void PostNextKey() {
  while (Fuzz.Pos < Fuzz.Size) {
    uint8_t byte = Fuzz.Keys[Fuzz.Pos++];
    if (byte == FuzzCloseByte) return PostClose();
    if (byte == FuzzWaitKeyByte) continue;
    int key = KeyOfByte(Fuzz.Keyboard, byte);
    if (key != KeyNone) return PostKey(key);
  }
  PostClose();
}

void CheckClock() {
  if (Fuzz.ClockUs > Fuzz.ClockLimitUs) throw FuzzClockLimit{};
}

// A timed wait: a key marked as pressed meanwhile, else the deadline passes.
WaitEnd WaitTimed(int64_t untilUs) {
  if (Fuzz.Pos < Fuzz.Size) {
    uint8_t byte = Fuzz.Keys[Fuzz.Pos];
    if (byte == FuzzCloseByte || byte == FuzzWaitKeyByte) {
      ++Fuzz.Pos;
      if (byte == FuzzCloseByte) PostClose();
      else PostNextKey();
      return WaitEnd::Posted;
    }
  }
  if (untilUs > Fuzz.ClockUs) Fuzz.ClockUs = untilUs;
  CheckClock();
  return WaitEnd::Deadline;
}

}  // namespace

void FuzzDisplayStart(const uint8_t* keys, std::size_t size, int64_t clockLimitMs) {
  Fuzz = FuzzRecord{};
  Fuzz.Keys = keys;
  Fuzz.Size = size;
  Fuzz.ClockLimitUs = clockLimitMs * 1000;
}

std::size_t FuzzKeysLeft() { return Fuzz.Size - Fuzz.Pos; }

const char* const DisplayProgramName = "biorhythm-fuzz";  // its options: no_options.cpp

bool DisplayOpen() { return true; }

void DisplayPageChanged() {}

void DisplayWaitBegins(WaitKind, int) { CheckClock(); }

// A printer's wait is one look, no key during it: a fuzz run takes no real time, and its devices never stall.
WaitEnd DisplayWait(int64_t untilUs, int writableFd) {
  if (writableFd >= 0) {
    pollfd device{writableFd, POLLOUT, 0};
    return poll(&device, 1, 0) > 0 ? WaitEnd::Writable : WaitEnd::Deadline;
  }
  if (untilUs >= 0) return WaitTimed(untilUs);
  PostNextKey();
  return WaitEnd::Posted;
}

// The text stream a page's log follows: a rub-out always has a character of
// its line to take back, a line's echo holds at most a line's characters ("^C"
// after them at a break), and the echo is on page 0. A breach aborts, which
// the fuzzer reports.
void DisplayText(TextKind kind, int page, const std::string& utf8) {
  bool echo = kind == TextKind::Typed || kind == TextKind::RubOut || kind == TextKind::LineEnd;
  if (echo && page != 0) std::abort();
  if (kind == TextKind::Typed) {
    if (utf8.empty()) std::abort();
    Fuzz.EchoedOnLine += utf8 == "^C" ? 0 : 1;
    if (Fuzz.EchoedOnLine > ConsoleLineLength) std::abort();
  } else if (kind == TextKind::RubOut) {
    if (Fuzz.EchoedOnLine == 0) std::abort();
    --Fuzz.EchoedOnLine;
  } else if (kind == TextKind::LineEnd) {
    Fuzz.EchoedOnLine = 0;
  }
}

int64_t DisplayNowUs() { return Fuzz.ClockUs; }

void DisplayClose(int exitCode) {
  // Halt is about to exit the process: go back to the fuzz target instead.
  throw FuzzProgramEnded{exitCode};
}
