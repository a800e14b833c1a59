// fuzz_display.h -- the display seam over a fuzz input, for the fuzz targets
// only: keys come from the input's bytes, the clock is virtual, and the
// program's end (Halt -> DisplayClose) comes back to the target as an exception.
#pragma once

#include <cstddef>
#include <cstdint>

// Byte meanings of the keystroke part of an input, two bytes that UTF-8
// never uses aside:
//   0xFE        the next key is pressed during a timed wait: the next Delay
//               receives it before its deadline (a read takes it too);
//   0xFF        the window is closed, at whatever wait comes next;
//   the rest    UTF-8 text, read as biorhythm-headless reads its standard
//               input (byte_keyboard.h): characters of code page 437 and the
//               control bytes of the line editor are keys, all else is dropped.
// When the bytes run out the window is closed.
constexpr unsigned char FuzzWaitKeyByte = 0xFE;
constexpr unsigned char FuzzCloseByte = 0xFF;

// Thrown by DisplayClose: the program ended (through Halt) with this code.
struct FuzzProgramEnded {
  int ExitCode;
};
// Thrown by the display when the virtual clock passes the run's limit.
struct FuzzClockLimit {};

// Starts a run over these keystroke bytes (not copied: they must outlive the
// run), with the clock at 0 and a limit on it in virtual milliseconds.
void FuzzDisplayStart(const uint8_t* keys, std::size_t size, int64_t clockLimitMs);
// Keystroke bytes not yet taken.
std::size_t FuzzKeysLeft();
