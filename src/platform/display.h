// display.h -- the one seam between the platform layer and a real display.
// Three implementations, chosen at link time: window/display_sdl.cpp (a window, the
// window's keyboard, real time), headless/display_headless.cpp (no window, standard
// input, a virtual clock) and web/display_web.cpp (a canvas on a web page, the
// page's keyboard, real time). Called by graphics/device.cpp (open, show),
// graphics/draw.cpp and console.cpp (text), console.cpp (waits, keys, clock,
// close), printer_device.cpp (a printer that is busy) and main.cpp (arguments).
#pragma once

#include <cstdint>
#include <string>

// Key codes DisplayNextKey returns besides typed characters, which come as
// their code page 437 codes (32..255: ASCII, then the accented letters,
// symbols and box-drawing characters of the PC's set).
constexpr int KeyNone = -1;  // the deadline passed first
constexpr int KeyEnter = 0x0D;
constexpr int KeyBackspace = 0x08;
constexpr int KeyEscape = 0x1B;
constexpr int KeyCtrlA = 0x01;
constexpr int KeyCtrlD = 0x04;
constexpr int KeyCtrlF = 0x06;
constexpr int KeyCtrlS = 0x13;
constexpr int KeyBreak = 0x03;    // Ctrl-Break
constexpr int KeyClosed = 0x100;  // the window was closed / input ended

enum class WaitKind { Delay, Read };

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
};

// What the command line asks of the program itself, beside the backend's own
// options; main() passes it on.
struct ProgramOptions {
  std::string PrinterPath;  // --printer; empty: the printer's default
};

// Handles the command line (--help, --version, backend options); exits with 2
// on a bad argument. main() calls it first.
ProgramOptions DisplayParseArguments(int argc, char** argv);
// Opens the display if there is one; false when there is none. DetectGraph.
bool DisplayOpen();
// The shown page changed (or the mode opened); presents it now. SetVisualPage.
void DisplayPageChanged();
// The program starts a wait of this kind (ms for a Delay): present the shown
// page, and in the headless runner write its frame and trace line. Console.
void DisplayWaitBegins(WaitKind kind, int ms);
// The next key, waiting until deadlineMs on DisplayNowMs's clock (-1: no
// deadline). KeyNone when the deadline passed. Never spins. Console.
int DisplayNextKey(int64_t deadlineMs);
// The printer device fd takes no byte now: waits, at most timeoutMs of real
// time, until it can take one (true), keeping the display alive meanwhile;
// false when the time ran out or the window was closed or Ctrl-Break pressed
// (which is then the next key; keys typed meanwhile stay for the next line).
// Never spins. A backend whose printer never blocks need not wait at all.
bool DisplayWaitWritable(int fd, int timeoutMs);
// Text the program writes, as UTF-8, in the order written, for assistive
// technology and transcripts; page is the graphics page it is on (the echo's
// is 0; a Message's -1). Draws nothing. Graphics device and console.
void DisplayText(TextKind kind, int page, const std::string& utf8);
// Milliseconds since the program started, on the backend's clock. Console.
int64_t DisplayNowMs();
// The process is ending with this code: last frame and trace, close. Halt.
void DisplayClose(int exitCode);
