// display_terminal.cpp -- the display seam in the terminal of standard input
// and output: the picture face (the page as 80 x 25 character cells) where
// the terminal can show it, else the plain face (the program's text as
// lines); keys from standard input in raw mode; real time; the waits block
// in poll on the terminal, its signals' events and the printer's descriptor.
// Touches descriptors 0 and 1 and their terminal (through tty.h), and the
// printer's descriptor only to wait on it.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/key_queue.h"
#include "platform/command_line.h"
#include "platform/display.h"
#include "platform/framebuffer.h"
#include "terminal/picture_face.h"
#include "terminal/plain_face.h"
#include "terminal/terminal_input.h"
#include "terminal/tty.h"

namespace {

// How long the bytes of an escape sequence may take to follow its ESC
// before the ESC is taken for the Escape key: a terminal sends a sequence
// in one write, far faster than a key is typed twice.
constexpr int EscapeWaitMs = 30;

struct TerminalRecord {
  bool PlainAsked = false;    // --plain
  bool Opened = false;
  bool PictureWanted = false;  // the terminal can show the picture face
  bool PictureShown = false;   // it is large enough: the picture face is in use
  bool InputEnded = false;     // standard input reached its end, or failed
  TtyStrings Strings;
  CellStrings Cells;
  CellWriter Writer;
  PageTexts Texts;
  PlainFace Plain;
  TerminalInput Input;
  std::string Out;  // written at the next flush
};

TerminalRecord Terminal;

void Flush() {
  if (Terminal.Out.empty()) return;
  TtyWrite(Terminal.Out);  // a terminal gone (a hang-up) shows as the end of its input
  Terminal.Out.clear();
}

bool EnvironmentHas(const char* name) { return std::getenv(name) != nullptr; }

// --plain, TERM=dumb (or no TERM) and ACCESSIBLE ask for plain lines.
bool PlainFaceAsked() {
  const char* term = std::getenv("TERM");
  return Terminal.PlainAsked || !term || !*term || std::strcmp(term, "dumb") == 0 || EnvironmentHas("ACCESSIBLE");
}

// A terminal that does not tell its size (a pseudo-terminal no one sized)
// is taken at its word that it is one to draw on.
bool FitsThePicture() {
  int width = 0, height = 0;
  return !TtySize(width, height) || (width >= FaceColumns && height >= FaceRows);
}

std::string SizeLine() {
  int width = 0, height = 0;
  TtySize(width, height);
  return "The terminal is " + std::to_string(width) + " x " + std::to_string(height) + ": the picture needs " +
         std::to_string(FaceColumns) + " x " + std::to_string(FaceRows) + ". Plain lines until it is that large.\n";
}

void PrepareCellStrings() {
  Terminal.Cells.CursorTo = TtyCursorTo;
  Terminal.Cells.Foreground = TtyForeground;
  Terminal.Cells.Background = TtyBackground;
  Terminal.Cells.Plain = Terminal.Strings.Plain;
  Terminal.Cells.Bold = Terminal.Strings.Bold;
  Terminal.Cells.LastCellSafe = Terminal.Strings.LastCellSafe;
  Terminal.Cells.Depth = ChooseColourDepth(Terminal.Strings.Colours, std::getenv("COLORTERM"), std::getenv("NO_COLOR"));
}

void Present() {
  CellGrid cells;
  if (GraphicsOpen())
    PictureCells(Terminal.Texts, VisualPage(), ShownPixels(), cells, Terminal.Cells.Depth == ColourDepth::None);
  else cells.fill(TerminalCell{});
  Terminal.Out += WriteCells(Terminal.Writer, cells, Terminal.Cells);
}

// The terminal was resized, or continued after a suspend: the picture
// again, whole, when it fits; else a line that says so and the plain face,
// with the prompt being answered written again.
void Redraw() {
  if (!Terminal.PictureWanted) return;
  bool fits = FitsThePicture();
  Terminal.Out += Terminal.Strings.Plain + Terminal.Strings.Clear;
  Terminal.Writer.Known = false;
  if (fits) {
    Terminal.PictureShown = true;
    Present();
    return;
  }
  Terminal.PictureShown = false;
  Terminal.Out += SizeLine();
  std::string prompt = PlainPromptAgain(Terminal.Plain);
  Terminal.Out += prompt;
  Terminal.Plain.MidLine = !prompt.empty();
}

bool PostEvents(const std::vector<TerminalEvent>& events) {
  bool posted = false;
  for (const TerminalEvent& event : events) {
    if (event.What == TerminalEvent::Suspend) {
      Flush();
      TtySuspend();  // back at the continue, which asks for a redraw
      continue;
    }
    if (event.What == TerminalEvent::Paste) PostPaste(event.Text);
    else PostKey(event.Code);
    posted = true;
  }
  return posted;
}

// Reads what standard input has; true when a key or a close was posted.
bool TakeInput() {
  char bytes[4096];
  ssize_t n = read(0, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) {  // its end, or a terminal hung up (EIO): the window closed
    Terminal.InputEnded = true;
    PostClose();
    return true;
  }
  return PostEvents(DecodeTerminalInput(Terminal.Input, std::string(bytes, static_cast<std::size_t>(n))));
}

int64_t NowUs() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

// Milliseconds poll may sleep: to the deadline (-1: none), rounded up so
// that it never wakes before it; an ESC waits only for its sequence.
int PollTimeout(int64_t untilUs) {
  int timeout = untilUs < 0 ? -1 : static_cast<int>(std::max<int64_t>((untilUs - NowUs() + 999) / 1000, 0));
  if (EscapeHeld(Terminal.Input)) timeout = timeout < 0 ? EscapeWaitMs : std::min(timeout, EscapeWaitMs);
  return timeout;
}

}  // namespace

const char* const DisplayProgramName = "biorhythm-terminal";

const DisplayOption DisplayOptions[] = {{"--plain", nullptr}, {"--terminal", nullptr}, {nullptr, nullptr}};

const char* const DisplayHelpAbout =
    "Runs the biorhythm program in the terminal of its standard input and output;\n"
    "biorhythm --terminal starts it, and so does biorhythm where no display can be\n"
    "opened and standard input is a terminal. On a terminal of at least 80 x 25\n"
    "cells the screen is drawn as characters: its texts as themselves in their\n"
    "colours, the curves, frames and figures as block and braille patterns, in 16,\n"
    "256 or 24-bit colour as the terminal says it has (terminfo, COLORTERM);\n"
    "NO_COLOR turns colour off. A smaller terminal gets plain lines until it is\n"
    "large enough.\n"
    "\n"
    "The plain face, for screen readers, braille displays and logs, writes only\n"
    "lines: each step's texts once, the echo of typing, the chart as one line a\n"
    "day (the date, the report's three letters and their words), and how the\n"
    "program ended. It is used with --plain, TERM=dumb, or ACCESSIBLE set in the\n"
    "environment.\n";

const char* const DisplayHelpOptions =
    "  --plain         plain lines only: no cursor movement, colour or animation\n"
    "  --terminal      accepted, as biorhythm passes it on: already in the terminal\n";

const char* const DisplayHelpKeys =
    "  Ctrl+C                Ctrl-Break: end the program (exit code 255); so does\n"
    "                        the end of standard input (the terminal closed)\n"
    "  Ctrl+Z                suspend, with the terminal put back; fg goes on\n"
    "  the terminal's paste  line by line, each cut to 126 characters\n";

const char* const DisplayHelpAfter = "";

std::string DisplaySetOption(const std::string& name, const char*) {
  if (name == "--plain") Terminal.PlainAsked = true;
  return {};  // --terminal: this is the terminal
}

// The terminal saves no pictures.
void DisplayStartedFromDesktop() {}

bool DisplayOpen() {
  if (Terminal.Opened) return true;
  bool plain = PlainFaceAsked();
  if (!plain) {
    if (!TtyOutputIsTerminal()) return false;  // nothing to draw on
    if (!TtyLoad(Terminal.Strings) || !Terminal.Strings.Addressable) {
      TtyWrite(std::string(DisplayProgramName) + ": the terminal type TERM=" + std::getenv("TERM") +
               " cannot place the cursor (terminfo): plain lines.\n");
      plain = true;
    }
  }
  Terminal.PictureWanted = !plain;
  const TtyStrings& s = Terminal.Strings;
  if (plain) TtyEnter("", "");
  else TtyEnter(s.EnterScreen + s.HideCursor + s.PasteOn + s.Clear, s.PasteOff + s.Plain + s.ShowCursor + s.LeaveScreen);
  PrepareCellStrings();
  Terminal.Opened = true;
  if (Terminal.PictureWanted) Redraw();
  Flush();
  return true;
}

void DisplayPageChanged() {
  if (!Terminal.PictureShown) return;
  Present();
  Flush();
}

void DisplayWaitBegins(WaitKind kind, int) {
  std::string lines = PlainWaitBegins(Terminal.Plain, kind);  // the plain face's record follows the steps always
  if (Terminal.PictureShown) Present();
  else Terminal.Out += lines;
  Flush();
}

WaitEnd DisplayWait(int64_t untilUs, int writableFd) {
  if (Terminal.PictureShown) Present();
  Flush();
  if (Terminal.InputEnded) {
    PostClose();
    return WaitEnd::Posted;
  }
  for (;;) {
    pollfd fds[3] = {{0, POLLIN, 0}, {TtyEventFd(), POLLIN, 0}, {writableFd, POLLOUT, 0}};
    int n = poll(fds, 3, PollTimeout(untilUs));
    if (n < 0 && errno != EINTR) return WaitEnd::Deadline;
    if (n == 0 && EscapeHeld(Terminal.Input) && PostEvents(EscapeAlone(Terminal.Input))) return WaitEnd::Posted;
    if (n > 0 && (fds[1].revents & POLLIN) && TtyTakeEvents()) {
      Redraw();
      Flush();
    }
    if (n > 0 && fds[2].revents) return WaitEnd::Writable;
    if (n > 0 && fds[0].revents && TakeInput()) return WaitEnd::Posted;
    if (untilUs >= 0 && NowUs() >= untilUs) return WaitEnd::Deadline;
  }
}

void DisplayText(TextKind kind, int page, const std::string& utf8) {
  if (kind == TextKind::Drawn) NoteDrawnText(Terminal.Texts, page, utf8);
  int width = 0, height = 0;
  if (kind == TextKind::Table) Terminal.Plain.Rows = TtySize(width, height) ? height : 0;  // the chart's fit
  std::string echo = PlainText(Terminal.Plain, kind, utf8);
  if (!Terminal.PictureShown) Terminal.Out += echo;
}

int64_t DisplayNowUs() { return NowUs(); }

// The terminal as it was found, then the end in words below what was there.
void DisplayClose(int exitCode) {
  if (!Terminal.Opened) return;
  bool picture = Terminal.PictureWanted;
  std::string end = PlainEnd(Terminal.Plain, exitCode);
  if (!picture && !Terminal.PictureShown) Terminal.Out += end;
  Flush();
  TtyRestore();
  if (picture) TtyWrite(EndSentence(exitCode) + "\n");
}
