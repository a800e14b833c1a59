// display.h -- the one seam between the program and a real display: present a
// page, wait for the next event until a deadline, the clock, the program's
// text, and the backend's part of the command line. Pure mechanism: a backend
// posts each key as it comes into the console's key queue
// (console/key_queue.h) and presents the pages it is given; the queue's rules,
// the deadlines and the program's own options live above it.
//
// Five implementations, chosen at link time: window/display_sdl.cpp (a window,
// the window's keyboard, real time), headless/display_headless.cpp (no window,
// standard input, a virtual clock), web/display_web.cpp (a canvas on a web
// page, the page's keyboard, real time), and for the unit tests and the
// fuzzers tests/support/scripted_display.cpp and fuzz/fuzz_display.cpp.
// Called by graphics/device.cpp (open, present), graphics/draw.cpp and the
// console (text), the console and its key queue (waits, clock, close) and
// main.cpp (the command line).
#pragma once

#include <cstdint>
#include <string>

// The console's key codes, which backends post: typed characters as their
// code page 437 codes (32..255: ASCII, then the accented letters, symbols and
// box-drawing characters of the PC's set), and these.
constexpr int KeyNone = -1;  // no key (none waits, or a character the set lacks)
constexpr int KeyEnter = 0x0D;
constexpr int KeyBackspace = 0x08;
constexpr int KeyEscape = 0x1B;
constexpr int KeyCtrlA = 0x01;
constexpr int KeyCtrlD = 0x04;
constexpr int KeyCtrlF = 0x06;
constexpr int KeyCtrlS = 0x13;
constexpr int KeyBreak = 0x03;    // Ctrl-Break
constexpr int KeyClosed = 0x100;  // the window was closed / input ended (PostClose)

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
};

// ---- The command line: main() parses it, the backend names its own part ----

// One of the backend's options.
struct DisplayOption {
  const char* Name;         // "--frames"
  const char* Value;        // its value's word in the usage ("DIR"); null: it takes none
  bool WritesFile = false;  // its value names a file the run writes (--trace): main()
                            // refuses two outputs that are one file
};
// The executable's name, for --help, --version and messages ("biorhythm").
extern const char* const DisplayProgramName;
// The backend's options, ended by {nullptr, nullptr}.
extern const DisplayOption DisplayOptions[];
// --help's text of this build: what it does (before the options), the lines
// of its own options, and what follows them (keys, exit codes, an example);
// each ends with a newline or is empty.
extern const char* const DisplayHelpAbout;
extern const char* const DisplayHelpOptions;
extern const char* const DisplayHelpAfter;
// Takes one of DisplayOptions (value null for one that takes none): empty when
// done, else why it failed ("cannot write the trace file x: ..."). main().
std::string DisplaySetOption(const std::string& name, const char* value);
// Started from the desktop menu (--desktop): where pictures go is the
// backend's; the printer is main()'s. main(), before DisplayOpen.
void DisplayStartedFromDesktop();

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
