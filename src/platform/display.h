// display.h -- the one seam between the program and a real display: present a
// page, wait for the next event until a deadline, the clock and the program's
// text. Pure mechanism: a backend turns its device's events into characters
// and key names, which the console's key function makes keys
// (console/keys.h), posts each into the console's key queue
// (console/key_queue.h) as it comes, and presents the pages it is given; the
// queue's rules, what a key means and the deadlines live above it. The
// backend's part of the command line is command_line.h.
//
// Five implementations, chosen at link time: window/display_sdl.cpp (a window,
// the window's keyboard, real time), headless/display_headless.cpp (no window,
// standard input, a virtual clock), web/display_web.cpp (a canvas on a web
// page, the page's keyboard, real time), and for the unit tests and the
// fuzzers tests/support/scripted_display.cpp and fuzz/fuzz_display.cpp.
// Called by graphics/device.cpp (open, present), graphics/draw.cpp and the
// console (text), and the console, its key queue and the printer (waits,
// clock, close).
#pragma once

#include <cstdint>
#include <string>

enum class WaitKind { Delay, Read };

// Why DisplayWait returned.
enum class WaitEnd {
  Posted,    // the backend posted a key or a close
  Deadline,  // the clock reached the deadline (a printer's: real time ran out)
  Writable,  // the descriptor waited on can take a byte, or has failed
};

// What a piece of the program's text is, for DisplayText.
enum class TextKind {
  Drawn,    // a text drawn on a graphics page (OutTextXY), whole
  Typed,    // echoed at the text cursor: typed characters, or "^C" at a break
  RubOut,   // the echo's last character was rubbed out (no text)
  LineEnd,  // the line being typed was ended by Enter or a break (no text)
  Message,  // a line written on standard output (the start-up failures)
  Table,    // a text alternative of what a page shows: its caption on the
            // first line, its headings on the second, then one line a row;
            // the cells of a line between tabs
  Printed,  // a report reached the printer whole: its number of lines
};

// ---- The display ----

// Opens the display if there is one; false when there is none. DetectGraph.
bool DisplayOpen();
// The shown page changed (or the mode opened); presents it now. SetVisualPage.
void DisplayPageChanged();
// The program starts a wait of this kind (ms for a Delay): present the shown
// page, and in the headless runner write its frame and trace line. Console.
void DisplayWaitBegins(WaitKind kind, int ms);
// Presents what changed, then waits until the backend has posted at least
// one key or a close (PostKey, PostClose), the clock reaches untilUs (-1: no
// deadline), or writableFd (-1: none) can take a byte or has failed. Keeps the
// display alive meanwhile. Never spins. A virtual clock moves to untilUs when
// nothing else comes first; with a descriptor it does not move, and the
// backend waits untilUs - now of real time. The console and its key queue.
WaitEnd DisplayWait(int64_t untilUs, int writableFd);
// Text the program writes, as UTF-8, in the order written, for assistive
// technology and transcripts; page is the graphics page it is on (the echo's
// is 0; a Message's -1). Draws nothing. Graphics device and console.
void DisplayText(TextKind kind, int page, const std::string& utf8);
// Microseconds since the program started, on the backend's clock. Console.
int64_t DisplayNowUs();
// The process is ending with this code: last frame and trace, close. Halt.
void DisplayClose(int exitCode);
