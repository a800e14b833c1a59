// fuzz_display.cpp -- the display seam for the fuzz targets (see the header):
// no window, keys from the fuzz input, a virtual clock with a limit. Touches
// nothing outside its own record (the printer's descriptor is only polled).
#include "fuzz_display.h"

#include <poll.h>

#include "platform/display.h"

namespace {

struct FuzzRecord {
  const uint8_t* keys = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  int64_t clockMs = 0;        // moves only when a timed wait runs out
  int64_t clockLimitMs = 0;
};

FuzzRecord Fuzz;

int KeyOfByte(uint8_t byte) {
  int code = byte & 0x7F;
  if (code == '\n' || code == '\r') return KeyEnter;
  if (code == 0x7F) return KeyBackspace;
  return code;
}

void CheckClock() {
  if (Fuzz.clockMs > Fuzz.clockLimitMs) throw FuzzClockLimit{};
}

// A timed wait: a key marked as pressed meanwhile, else the deadline passes.
int KeyDuringWait(int64_t deadlineMs) {
  if (Fuzz.pos < Fuzz.size) {
    uint8_t byte = Fuzz.keys[Fuzz.pos];
    if (byte == FuzzCloseByte) {
      ++Fuzz.pos;
      return KeyClosed;
    }
    if (byte & FuzzWaitKeyBit) {
      ++Fuzz.pos;
      return KeyOfByte(byte);
    }
  }
  if (deadlineMs > Fuzz.clockMs) Fuzz.clockMs = deadlineMs;
  CheckClock();
  return KeyNone;
}

}  // namespace

void FuzzDisplayStart(const uint8_t* keys, std::size_t size, int64_t clockLimitMs) {
  Fuzz = FuzzRecord{};
  Fuzz.keys = keys;
  Fuzz.size = size;
  Fuzz.clockLimitMs = clockLimitMs;
}

std::size_t FuzzKeysLeft() { return Fuzz.size - Fuzz.pos; }

void DisplayParseArguments(int, char**) {}

bool DisplayOpen() { return true; }

void DisplayPageChanged() {}

void DisplayWaitBegins(WaitKind, int) { CheckClock(); }

int DisplayNextKey(int64_t deadlineMs) {
  if (deadlineMs >= 0) return KeyDuringWait(deadlineMs);
  if (Fuzz.pos >= Fuzz.size) return KeyClosed;
  uint8_t byte = Fuzz.keys[Fuzz.pos++];
  return byte == FuzzCloseByte ? KeyClosed : KeyOfByte(byte);
}

// A fuzz run never waits in real time: a printer that cannot take a byte at
// once has timed out (its devices, a file, /dev/full, a missing folder, never do).
bool DisplayWaitWritable(int fd, int) {
  pollfd device{fd, POLLOUT, 0};
  return poll(&device, 1, 0) > 0;
}

int64_t DisplayNowMs() { return Fuzz.clockMs; }

void DisplayClose(int exitCode) {
  // Halt is about to exit the process: go back to the fuzz target instead.
  throw FuzzProgramEnded{exitCode};
}
