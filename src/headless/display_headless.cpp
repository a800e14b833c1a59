// display_headless.cpp -- the display seam with no window, a null driver:
// standard input is the keyboard, the clock is virtual, and the printer is
// waited for in real time; each wait, the program's text and the end go to
// the recorder (recorder.h: frames, trace, transcript). Standard input that
// cannot be read ends the run (exit code 2). Touches standard input and, to
// wait on it, the printer's descriptor.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/byte_keyboard.h"
#include "console/key_queue.h"
#include "headless/recorder.h"
#include "platform/command_line.h"
#include "platform/display.h"

namespace {

// With --wait-marks, bytes that UTF-8 never holds mark the keys of a pause.
constexpr unsigned char KeyInPauseMark = 0xFE;    // the next key is typed during the pause
constexpr unsigned char CloseInPauseMark = 0xFF;  // the window is closed during it

struct HeadlessRecord {
  int64_t ClockUs = 0;         // virtual: moves only when a timed wait runs out
  bool WaitMarks = false;      // --wait-marks
  bool InputEnded = false;     // standard input reached its end
  ByteKeyboard Keyboard;       // standard input's UTF-8 decoding between bytes
  unsigned char Buffer[4096];  // standard input read ahead
  std::size_t BufferLength = 0;
  std::size_t BufferPos = 0;
};

HeadlessRecord Headless;

// A keyboard that fails is not one that was closed: the run says why and
// ends with exit code 2, its last frame and trace line written.
[[noreturn]] void InputFailed(int why) {
  std::fprintf(stderr, "%s: cannot read standard input: %s\n", DisplayProgramName, std::strerror(why));
  std::fflush(stdout);
  DisplayClose(2);
  std::exit(2);
}

// Waits for standard input when it was left non-blocking: no byte yet is
// not its end.
void WaitForInput() {
  pollfd input{0, POLLIN, 0};
  while (poll(&input, 1, -1) < 0 && errno == EINTR) {}
}

// One read of standard input: its bytes, 0 at its end, -1 when it failed
// (errno says why).
ssize_t ReadInput() {
  for (;;) {
    ssize_t n = read(0, Headless.Buffer, sizeof Headless.Buffer);
    if (n >= 0) return n;
    if (errno == EAGAIN || errno == EWOULDBLOCK) WaitForInput();
    else if (errno != EINTR) return -1;
  }
}

// The next byte of standard input, left unread; -1 at its end.
int PeekByte() {
  if (Headless.BufferPos == Headless.BufferLength) {
    if (Headless.InputEnded) return -1;
    ssize_t n = ReadInput();
    if (n < 0) InputFailed(errno);
    if (n == 0) {
      Headless.InputEnded = true;
      return -1;
    }
    Headless.BufferLength = static_cast<std::size_t>(n);
    Headless.BufferPos = 0;
  }
  return Headless.Buffer[Headless.BufferPos];
}

// Whether standard input's next byte has been read ahead (or its end seen).
bool NextByteKnown() { return Headless.BufferPos < Headless.BufferLength || Headless.InputEnded; }

int NextByte() {
  int byte = PeekByte();
  if (byte >= 0) ++Headless.BufferPos;
  return byte;
}

// Posts the next key of standard input, or a close at its end (or at a
// close mark). A key mark is skipped: a read takes the marked keys too.
void PostNextKey() {
  for (;;) {
    int byte = NextByte();
    if (byte < 0 || (Headless.WaitMarks && byte == CloseInPauseMark)) return PostClose();
    if (Headless.WaitMarks && byte == KeyInPauseMark) continue;
    int key = KeyOfByte(Headless.Keyboard, static_cast<unsigned char>(byte));
    if (key != KeyNone) return PostKey(key);
  }
}

// A pause: with --wait-marks, the key or the close marked as coming during
// it; true when one was posted.
bool PostMarkedKey() {
  if (!Headless.WaitMarks) return false;
  int byte = PeekByte();
  if (byte != KeyInPauseMark && byte != CloseInPauseMark) return false;
  PostNextKey();
  return true;
}

// A wait on the printer, in real time: the virtual clock does not move for
// it. With --wait-marks a key or a close marked ahead comes during it, as
// one typed at the window comes during the window's, so standard input is
// watched until its next byte is known. A printer that takes a byte at once
// makes no wait and takes no mark.
WaitEnd AwaitWritable(int fd, int64_t timeoutUs) {
  pollfd watched[2] = {{fd, POLLOUT, 0}, {STDIN_FILENO, POLLIN, 0}};
  if (poll(watched, 1, 0) > 0) return WaitEnd::Writable;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(timeoutUs);
  for (;;) {
    if (NextByteKnown() && PostMarkedKey()) return WaitEnd::Posted;
    bool watchInput = Headless.WaitMarks && !NextByteKnown();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    int n = poll(watched, watchInput ? 2 : 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return WaitEnd::Deadline;
    if (watched[0].revents) return WaitEnd::Writable;
    PeekByte();  // a byte, the end or a failure of standard input: read ahead
  }
}

}  // namespace

// Its name, options and --help are headless_help.cpp's.
std::string DisplaySetOption(const std::string& name, const char* value) {
  if (name == "--frames") return RecordFramesIn(value);
  if (name == "--trace") return RecordTraceIn(value);
  if (name == "--transcript") return RecordTranscriptIn(value);
  Headless.WaitMarks = true;  // --wait-marks
  return {};
}

// There are no pictures to save but the frames, which go where they are asked.
void DisplayStartedFromDesktop() {}

bool DisplayOpen() { return true; }

void DisplayPageChanged() {}

void DisplayWaitBegins(WaitKind kind, int ms) { RecordWait(Headless.ClockUs, kind, ms); }

WaitEnd DisplayWait(int64_t untilUs, int writableFd) {
  if (writableFd >= 0) return AwaitWritable(writableFd, std::max<int64_t>(untilUs - Headless.ClockUs, 0));
  // Keys come only when a line is wanted, so a timed wait runs out, unless a
  // mark says a key came first.
  if (untilUs >= 0) {
    if (PostMarkedKey()) return WaitEnd::Posted;
    Headless.ClockUs = std::max(Headless.ClockUs, untilUs);
    return WaitEnd::Deadline;
  }
  PostNextKey();
  return WaitEnd::Posted;
}

void DisplayText(TextKind kind, int page, const std::string& utf8) { RecordText(kind, page, utf8); }

int64_t DisplayNowUs() { return Headless.ClockUs; }

void DisplayClose(int exitCode) { RecordEnd(Headless.ClockUs, exitCode); }
