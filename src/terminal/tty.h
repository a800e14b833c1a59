// tty.h -- the terminal device under the terminal display: standard input in
// raw mode, the capabilities terminfo (ncurses' libtinfo) gives for TERM,
// the size, and the terminal put back as it was at every end (a normal end,
// an ending signal, a suspend). Called by display_terminal.cpp only; touches
// descriptors 0 and 1, their terminal's settings and the signals SIGWINCH,
// SIGTSTP and SIGCONT.
#pragma once

#include <string>

// What the terminal can do, from terminfo; an empty string where it cannot.
struct TtyStrings {
  std::string EnterScreen, LeaveScreen;  // smcup, rmcup: the alternate screen
  std::string HideCursor, ShowCursor;    // civis, cnorm
  std::string Clear;                     // clear
  std::string Plain, Bold;               // sgr0, bold
  std::string PasteOn, PasteOff;         // BE, BD: bracketed paste
  int Colours = 0;                       // colors: 0 none, 8, 16, 256...
  bool Addressable = false;              // cup: the cursor can be moved to a cell
  bool LastCellSafe = false;             // xenl: the last cell can be written without a scroll
};

// Loads TERM's terminfo entry; false when there is none (or TERM is unset).
bool TtyLoad(TtyStrings& strings);
// The terminfo strings with parameters: the cursor to a cell (0-based), and
// the foreground and background colour of the terminal's own numbering.
std::string TtyCursorTo(int row, int column);
std::string TtyForeground(int colour);
std::string TtyBackground(int colour);

// Whether standard input and standard output are terminals.
bool TtyInputIsTerminal();
bool TtyOutputIsTerminal();
// The size of standard output's terminal in cells; false when it has none.
bool TtySize(int& columns, int& rows);

// Standard input in raw mode (no echo, no line editing, no signals from
// keys, output processing kept); what to write on entering (the alternate
// screen, the cursor hidden, bracketed paste) and on leaving. Remembers the
// settings it found, which every end puts back: TtyRestore, the ending
// signals (ending_signals.h), exit, a suspend (SIGTSTP, Ctrl-Z) and the
// continue after it, which enters again and asks for a redraw.
void TtyEnter(const std::string& enter, const std::string& leave);
// Puts the terminal back as it was found (once; later calls do nothing
// until TtyEnter). Async-signal-safe.
void TtyRestore();
// The descriptor to poll for the terminal's events: a resize or a continue
// after a suspend; TtyTakeEvents reads them: true when the picture must be
// drawn again whole.
int TtyEventFd();
bool TtyTakeEvents();
// Suspends the process as Ctrl-Z does in a shell: restored first, entered
// again at the continue.
void TtySuspend();

// Writes all of text to standard output; false when it cannot be written.
bool TtyWrite(const std::string& text);
