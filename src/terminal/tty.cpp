// tty.cpp -- the terminal device (tty.h): termios, terminfo, the size, the
// signals of a terminal's life (resize, suspend, continue) and the ending
// signals' restore. Touches descriptors 0 and 1 and those signals' handlers.
#include "terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/ending_signals.h"

// After our own header: term.h defines macros with common names (lines,
// columns, clear_screen), so nothing below may use those words.
#include <term.h>

namespace {

// What TtyEnter and TtyRestore write, kept as plain bytes so that a signal
// handler can write them.
constexpr std::size_t SequenceLimit = 256;
struct Sequence {
  char Bytes[SequenceLimit];
  std::size_t Length = 0;
};

struct TtyRecord {
  struct termios Found {};                  // the settings as the program found them
  bool HaveFound = false;                   // standard input is a terminal: Found holds its settings
  Sequence Enter, Leave;                    // written on entering and on leaving
  volatile sig_atomic_t Entered = 0;        // entered, not yet restored
  volatile sig_atomic_t EnterAtContinue = 0;  // a suspend left while entered
  int EventPipe[2] = {-1, -1};              // the handlers' events: 'r' resize, 'c' continue
};

TtyRecord Tty;

void Keep(Sequence& sequence, const std::string& text) {
  sequence.Length = std::min(text.size(), SequenceLimit);
  std::memcpy(sequence.Bytes, text.data(), sequence.Length);
}

// Async-signal-safe: write(2) only.
void WriteBytes(const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t n = write(1, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

void Note(char event) {
  int saved = errno;
  if (Tty.EventPipe[1] >= 0) (void)!write(Tty.EventPipe[1], &event, 1);
  errno = saved;
}

struct termios RawSettings() {
  struct termios raw = Tty.Found;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | INPCK | PARMRK);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Async-signal-safe: tcsetattr and write.
void EnterNow() {
  if (Tty.HaveFound) {
    struct termios raw = RawSettings();
    tcsetattr(0, TCSADRAIN, &raw);
  }
  WriteBytes(Tty.Enter.Bytes, Tty.Enter.Length);
  Tty.Entered = 1;
}

void OnResize(int) { Note('r'); }

void OnContinue(int) {
  if (Tty.EnterAtContinue) {
    Tty.EnterAtContinue = 0;
    EnterNow();
  }
  Note('c');
}

// A stop from outside (kill -TSTP) or Ctrl-Z: the terminal is put back before
// the process stops, as a shell expects of a program it suspends.
void OnStop(int) {
  int saved = errno;
  bool entered = Tty.Entered;
  TtyRestore();
  Tty.EnterAtContinue = entered;
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT, whose handler enters again
  struct sigaction again {};
  again.sa_handler = OnStop;
  sigaction(SIGTSTP, &again, nullptr);
  errno = saved;
}

void Handle(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

void TakeTerminalSignals() {
  if (Tty.EventPipe[0] >= 0) return;
  if (pipe2(Tty.EventPipe, O_NONBLOCK | O_CLOEXEC) != 0) Tty.EventPipe[0] = Tty.EventPipe[1] = -1;
  Handle(SIGWINCH, OnResize);
  Handle(SIGCONT, OnContinue);
  // A job started with SIGTSTP ignored (no job control) keeps it ignored.
  struct sigaction old {};
  if (sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) Handle(SIGTSTP, OnStop);
  TakeOverEndingSignals();
  AddEndingAction(TtyRestore);
  std::atexit(TtyRestore);
}

std::string StringCapability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

std::string WithParameters(const char* name, int first, int second) {
  char* format = tigetstr(const_cast<char*>(name));
  if (format == nullptr || format == reinterpret_cast<char*>(-1)) return {};
  const char* text = tiparm(format, first, second);
  return text ? text : "";
}

}  // namespace

bool TtyLoad(TtyStrings& strings) {
  int error = 0;
  const char* term = std::getenv("TERM");
  if (!term || !*term || setupterm(term, 1, &error) != 0) return false;
  strings.EnterScreen = StringCapability("smcup");
  strings.LeaveScreen = StringCapability("rmcup");
  strings.HideCursor = StringCapability("civis");
  strings.ShowCursor = StringCapability("cnorm");
  strings.Clear = StringCapability("clear");
  strings.Plain = StringCapability("sgr0");
  strings.Bold = StringCapability("bold");
  strings.PasteOn = StringCapability("BE");
  strings.PasteOff = StringCapability("BD");
  int colours = tigetnum(const_cast<char*>("colors"));
  strings.Colours = colours > 0 && !StringCapability("setaf").empty() ? colours : 0;
  strings.Addressable = !StringCapability("cup").empty();
  strings.LastCellSafe = tigetflag(const_cast<char*>("xenl")) > 0;
  return true;
}

std::string TtyCursorTo(int row, int column) { return WithParameters("cup", row, column); }
std::string TtyForeground(int colour) { return WithParameters("setaf", colour, 0); }
std::string TtyBackground(int colour) { return WithParameters("setab", colour, 0); }

bool TtyInputIsTerminal() { return isatty(0) == 1; }
bool TtyOutputIsTerminal() { return isatty(1) == 1; }

bool TtySize(int& width, int& height) {
  struct winsize size {};
  if (ioctl(1, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  width = size.ws_col;
  height = size.ws_row;
  return true;
}

void TtyEnter(const std::string& enter, const std::string& leave) {
  TakeTerminalSignals();
  if (!Tty.HaveFound && TtyInputIsTerminal() && tcgetattr(0, &Tty.Found) == 0) Tty.HaveFound = true;
  Keep(Tty.Enter, enter);
  Keep(Tty.Leave, leave);
  EnterNow();
}

void TtyRestore() {
  if (!Tty.Entered) return;
  Tty.Entered = 0;
  WriteBytes(Tty.Leave.Bytes, Tty.Leave.Length);
  if (Tty.HaveFound) tcsetattr(0, TCSADRAIN, &Tty.Found);
}

int TtyEventFd() { return Tty.EventPipe[0]; }

bool TtyTakeEvents() {
  bool redraw = false;
  char events[64];
  for (ssize_t n; Tty.EventPipe[0] >= 0 && (n = read(Tty.EventPipe[0], events, sizeof events)) > 0;)
    redraw = true;
  return redraw;
}

void TtySuspend() { raise(SIGTSTP); }

bool TtyWrite(const std::string& text) {
  const char* bytes = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(1, bytes, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd out{1, POLLOUT, 0};
      poll(&out, 1, -1);
      continue;
    }
    if (n <= 0) return false;
    bytes += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}
