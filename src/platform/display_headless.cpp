// display_headless.cpp -- the display seam with no window: standard input is
// the keyboard, the clock is virtual, and each wait may leave a frame file and
// a trace line. Touches standard input, the frames folder and the trace file.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/byte_keyboard.h"
#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/png.h"
#include "platform/printer.h"

namespace {

struct HeadlessRecord {
  int64_t clockMs = 0;        // virtual: moves only when a timed wait runs out
  std::string framesDir;      // --frames; empty: no frame files
  FILE* trace = nullptr;      // --trace; null: no trace
  int frameNumber = 0;        // of the last frame written
  bool inputEnded = false;    // standard input reached its end (or failed)
  ByteKeyboard keyboard;      // standard input's UTF-8 decoding between bytes
  // The bytes from bufferPos up to bufferLength are still to be handed out; when the two are
  // equal, NextByte reads again.
  unsigned char buffer[4096]; // standard input read ahead
  std::size_t bufferLength = 0;
  std::size_t bufferPos = 0;
};

HeadlessRecord Headless;

const char* const UsageText =
    "Usage: biorhythm-headless [--printer FILE] [--frames DIR] [--trace FILE]\n";

// A \x escape takes in every hex digit that follows it, so the character after each one here must
// not be a hex digit.
const char* const HelpText =
    "Runs the biorhythm program without a window, for scripts and tests. Standard\n"
    "input is the keyboard, as UTF-8 text: each character of the PC character set\n"
    "(code page 437: ASCII, accented letters such as \xc3\xa9 and \xc3\x9c, ...) is\n"
    "typed; characters it lacks and bytes that are not UTF-8 are ignored. A newline\n"
    "or carriage return is Enter; 0x08 or 0x7F Backspace; 0x1B Esc; 0x01, 0x04,\n"
    "0x06, 0x13 Ctrl-A, D, F, S; 0x03 Ctrl-Break. The end of standard input is the\n"
    "window being closed (exit code 255). Waits take no time: the clock is virtual.\n"
    "\n"
    "  --printer FILE  the printer device (default: the file LPT1 in the current\n"
    "                  folder); the report is appended to it\n"
    "  --frames DIR    make DIR and write the shown page as DIR/NNNN.png, from 0001,\n"
    "                  at each pause, each line read and at exit: 640 x 200 pixels,\n"
    "                  8-bit indexed, a pixel's palette index its EGA colour number\n"
    "  --trace FILE    one line for each of those moments, <ms> on the virtual\n"
    "                  clock: \"<ms> delay <ms> NNNN.png\", \"<ms> read NNNN.png\" or\n"
    "                  \"<ms> exit <code> NNNN.png\" (no file name without --frames)\n"
    "  --help, --version\n"
    "\n"
    "The exit code is the program's: 0 after N to \"Would you like another?\", 255\n"
    "after Ctrl-Break or the end of input.\n"
    "\n"
    "Example: a chart and its report, as frames/0010.png and LPT1:\n"
    "  printf '\\nSample\\n11 20 1955\\n7 1994\\nY\\nN\\n' |\n"
    "    biorhythm-headless --frames frames\n";

// Does not return, so its callers go on as if their check had passed.
[[noreturn]] void UsageError(const std::string& why) {
  std::fprintf(stderr, "biorhythm-headless: %s\n%s", why.c_str(), UsageText);
  std::exit(2);
}

// Mode "w" empties an existing file as soon as the option is met. Given twice, the option closes
// the first file and the last one stands.
void OpenTrace(const char* path) {
  if (Headless.trace) std::fclose(Headless.trace);
  Headless.trace = std::fopen(path, "w");
  if (!Headless.trace) UsageError(std::string("cannot write the trace file ") + path);
}

void MakeFramesDir(const char* path) {
  // With an error code the call does not throw. Its outcome is judged by the test below instead,
  // so a folder that already exists is accepted and a plain file of that name refused.
  std::error_code failure;
  std::filesystem::create_directories(path, failure);
  if (!std::filesystem::is_directory(path, failure))
    UsageError(std::string("cannot make the frames folder ") + path);
  Headless.framesDir = path;
}

// The shown page as the next frame file; its name, or empty without --frames.
std::string WriteFrame() {
  if (Headless.framesDir.empty()) return {};
  char name[16];
  // Counted up before use, so the first frame is 0001. Past 9999 the name grows a digit; the 16
  // bytes hold even the largest int.
  std::snprintf(name, sizeof name, "%04d.png", ++Headless.frameNumber);
  // Static, so it starts as zeros and its 128000 bytes stay off the stack.
  static uint8_t blank[PageBytes];
  const uint8_t* pixels = GraphicsOpen() ? PagePixels(VisualPage()) : blank;
  WriteIndexedPng(Headless.framesDir + "/" + name, pixels, ScreenWidth, ScreenHeight);
  return name;
}

void TraceMoment(const std::string& what) {
  // Before the trace test, so that --frames works without --trace.
  std::string frame = WriteFrame();
  if (!Headless.trace) return;
  std::fprintf(Headless.trace, "%lld %s%s%s\n", static_cast<long long>(Headless.clockMs),
               what.c_str(), frame.empty() ? "" : " ", frame.c_str());
  // Flushed line by line, so that the lines so far survive a run that is killed.
  std::fflush(Headless.trace);
}

// The next byte as 0..255, or -1 at the end. The end is remembered: later calls return -1 without
// reading again, which on a terminal could wait for more input.
int NextByte() {
  if (Headless.bufferPos == Headless.bufferLength) {
    if (Headless.inputEnded) return -1;
    ssize_t n;
    // A read interrupted by a signal is tried again, not taken for the end of input.
    do n = read(0, Headless.buffer, sizeof Headless.buffer);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
      Headless.inputEnded = true;
      return -1;
    }
    Headless.bufferLength = static_cast<std::size_t>(n);
    Headless.bufferPos = 0;
  }
  return Headless.buffer[Headless.bufferPos++];
}

}  // namespace

// Options act as they are met, from left to right: "--frames d --bogus" makes d before the unknown
// argument is refused.
void DisplayParseArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help") {
      std::printf("%s\n%s", UsageText, HelpText);
      std::exit(0);
    }
    if (arg == "--version") {
      std::printf("biorhythm-headless %s\n", BIORHYTHM_VERSION);
      std::exit(0);
    }
    bool takesValue = arg == "--printer" || arg == "--frames" || arg == "--trace";
    if (!takesValue) UsageError("unknown argument " + arg);
    if (i + 1 >= argc) UsageError(arg + " needs a value");
    // Taken as it stands, even if it looks like an option: "--frames --trace" names a folder
    // "--trace".
    const char* value = argv[++i];
    if (arg == "--printer") SetPrinterPath(value);
    else if (arg == "--frames") MakeFramesDir(value);
    else OpenTrace(value);
  }
}

bool DisplayOpen() { return true; }

// The page is read only when WriteFrame runs, so changes between two waits leave no frame of their
// own.
void DisplayPageChanged() {}

void DisplayWaitBegins(WaitKind kind, int ms) {
  // Runs before the wait moves the clock, so a delay's line bears the time at which it starts.
  TraceMoment(kind == WaitKind::Delay ? "delay " + std::to_string(ms) : std::string("read"));
}

int DisplayNextKey(int64_t deadlineMs) {
  // Keys come only when a line is wanted, so a timed wait always runs out.
  if (deadlineMs >= 0) {
    // The clock never goes back: at 1000, a deadline of 1250 moves it to 1250, and one of 900
    // leaves it alone.
    if (deadlineMs > Headless.clockMs) Headless.clockMs = deadlineMs;
    return KeyNone;
  }
  // Reads on past bytes that give no key, such as the first byte of a two-byte character. Once
  // input has ended, each call without a deadline returns KeyClosed.
  for (;;) {
    int byte = NextByte();
    if (byte < 0) return KeyClosed;
    int key = KeyOfByte(Headless.keyboard, static_cast<unsigned char>(byte));
    if (key != KeyNone) return key;
  }
}

int64_t DisplayNowMs() { return Headless.clockMs; }

void DisplayClose(int exitCode) {
  // Must come before the trace is closed, as it writes the last line.
  TraceMoment("exit " + std::to_string(exitCode));
  if (Headless.trace) std::fclose(Headless.trace);
  Headless.trace = nullptr;
}
