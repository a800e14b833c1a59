// display_headless.cpp -- the display seam with no window: standard input is
// the keyboard, the clock is virtual, and each wait may leave a frame file and
// a trace line; the program's text may go to a transcript. A frame, trace or
// transcript line that cannot be written ends the run (exit code 2). Touches
// standard input, the frames folder, the trace and transcript files and, to
// wait on it, the printer's descriptor.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "console/byte_keyboard.h"
#include "console/key_queue.h"
#include "platform/command_line.h"
#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/png.h"
#include "platform/tempfile.h"

namespace {

// A file of whole lines (the trace, the transcript), open from the arguments
// to the end.
struct LineFile {
  std::string Path;  // empty: not asked for
  int Fd = -1;
  off_t Length = 0;  // its length after the last whole line written to it
};

// With --wait-marks, bytes that UTF-8 never holds mark the keys of a pause.
constexpr unsigned char KeyInPauseMark = 0xFE;    // the next key is typed during the pause
constexpr unsigned char CloseInPauseMark = 0xFF;  // the window is closed during it

struct HeadlessRecord {
  int64_t ClockUs = 0;         // virtual: moves only when a timed wait runs out
  bool WaitMarks = false;      // --wait-marks
  std::string FramesDir;       // --frames; empty: no frame files
  LineFile Trace;              // --trace
  LineFile Transcript;         // --transcript
  std::string PendingTyped;    // echoed characters not yet in the transcript
  int FrameNumber = 0;         // of the last frame written
  bool InputEnded = false;     // standard input reached its end (or failed)
  ByteKeyboard Keyboard;       // standard input's UTF-8 decoding between bytes
  unsigned char Buffer[4096];  // standard input read ahead
  std::size_t BufferLength = 0;
  std::size_t BufferPos = 0;
};

HeadlessRecord Headless;

[[noreturn]] void WriteFailed(const std::string& what, int why) {
  std::fprintf(stderr, "biorhythm-headless: cannot write %s: %s\n", what.c_str(), std::strerror(why));
  std::exit(2);
}

// A name under /dev or /proc (/dev/stdout, /dev/fd/3, /proc/self/fd/1)
// stands for a file the caller has open: renaming over it would replace the
// system's link itself (as root, /dev/stdout became a regular file).
bool NamesAnOpenFile(const char* path) {
  return std::strncmp(path, "/dev/", 5) == 0 || std::strncmp(path, "/proc/", 6) == 0;
}

// Such a name, and a file that is there and is no plain file (a device, a
// pipe), is written as it is, appended to: renaming over it would replace
// it. It is opened without waiting: a named pipe no one reads fails at once
// (ENXIO) instead of blocking the run before it starts; its writes then wait
// as any trace write does. Anything else becomes a new file of ours, made
// exclusively and renamed into place at once, so that the trace can be read
// while the run goes on and nothing is ever written through a link that was
// there before; its lines are then appended whole.
int OpenLineFd(const char* path) {
  struct stat info {};
  if (NamesAnOpenFile(path) || (stat(path, &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))) {
    int fd = open(path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  }
  std::string temp;
  int fd = TempFileCreate(path, temp);
  if (fd >= 0 && !TempFileRename(temp, path)) {
    close(fd);
    fd = -1;
  }
  return fd;
}

// Empty, or why the file cannot be written.
std::string OpenLineFile(LineFile& file, const char* path, const char* what) {
  if (file.Fd >= 0) close(file.Fd);
  file.Fd = OpenLineFd(path);
  file.Path = path;
  // A regular file written as it is (through /dev/stdout) may hold text
  // already: a cut line is taken back to the end of that, not to nothing.
  struct stat info {};
  file.Length = file.Fd >= 0 && fstat(file.Fd, &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : 0;
  if (file.Fd < 0) return std::string("cannot write the ") + what + " " + path + ": " + std::strerror(errno);
  return {};
}

// Appends one whole line to the file; a line the device took only in part is
// taken back, so the file always ends with a whole line.
bool WriteWholeLine(LineFile& file, const std::string& line) {
  std::size_t done = 0;
  while (done < line.size()) {
    ssize_t n = write(file.Fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int why = n < 0 ? errno : ENOSPC;
      if (done > 0) (void)!ftruncate(file.Fd, file.Length);
      errno = why;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  file.Length += static_cast<off_t>(done);
  return true;
}

void CloseLineFile(LineFile& file, const char* what) {
  if (file.Fd >= 0 && close(file.Fd) != 0) WriteFailed(std::string(what) + " " + file.Path, errno);
  file.Fd = -1;
}

void TraceLine(const std::string& what, const std::string& frame) {
  if (Headless.Trace.Fd < 0) return;
  std::string line = std::to_string(Headless.ClockUs / 1000) + " " + what + (frame.empty() ? "" : " ") + frame + "\n";
  if (!WriteWholeLine(Headless.Trace, line)) WriteFailed("the trace file " + Headless.Trace.Path, errno);
}

void TranscriptLine(const std::string& line) {
  if (!WriteWholeLine(Headless.Transcript, line + "\n"))
    WriteFailed("the transcript file " + Headless.Transcript.Path, errno);
}

// Echoed characters gather into one "typed" line until something else comes.
void FlushTyped() {
  if (Headless.Transcript.Fd < 0 || Headless.PendingTyped.empty()) return;
  std::string typed;
  typed.swap(Headless.PendingTyped);
  TranscriptLine("typed " + typed);
}

// A table's text: its caption line, then its heading and body lines as rows.
void TranscriptTable(int page, const std::string& text) {
  std::size_t end = text.find('\n');
  TranscriptLine("table " + std::to_string(page) + " " + text.substr(0, end));
  while (end != std::string::npos) {
    std::size_t start = end + 1;
    end = text.find('\n', start);
    TranscriptLine("row " + text.substr(start, end == std::string::npos ? end : end - start));
  }
}

// Empty, or why the folder cannot be made.
std::string MakeFramesDir(const char* path) {
  std::error_code made, looked;
  std::filesystem::create_directories(path, made);
  if (!std::filesystem::is_directory(path, looked)) {
    // create_directories says nothing when a file of that name is in the way.
    int why = made ? made.value() : looked && looked.value() != ENOENT ? looked.value() : ENOTDIR;
    return std::string("cannot make the frames folder ") + path + ": " + std::strerror(why);
  }
  Headless.FramesDir = path;
  return {};
}

// The shown page as the next frame file; its name, or empty without --frames.
std::string WriteFrame() {
  if (Headless.FramesDir.empty()) return {};
  char name[16];
  std::snprintf(name, sizeof name, "%04d.png", ++Headless.FrameNumber);
  const uint8_t* pixels = ShownPixels();
  std::string path = Headless.FramesDir + "/" + name;
  errno = 0;
  if (!WriteIndexedPng(path, pixels, ScreenWidth, ScreenHeight)) {
    int why = errno ? errno : EIO;
    TraceLine("exit 2", "");  // the trace ends as the run does, naming no frame that is not there
    WriteFailed("the frame " + path, why);
  }
  return name;
}

void TraceMoment(const std::string& what) {
  std::string frame = WriteFrame();
  TraceLine(what, frame);
}

// Waits for standard input when it was left non-blocking: no byte yet is
// not its end.
void WaitForInput() {
  pollfd input{0, POLLIN, 0};
  while (poll(&input, 1, -1) < 0 && errno == EINTR) {}
}

// One read of standard input: its bytes, 0 at its end, -1 when it failed.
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
    if (n <= 0) {
      Headless.InputEnded = true;
      return -1;
    }
    Headless.BufferLength = static_cast<std::size_t>(n);
    Headless.BufferPos = 0;
  }
  return Headless.Buffer[Headless.BufferPos];
}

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

// Real time, on the printer alone: there is no window to keep alive, and the
// virtual clock does not move for it.
WaitEnd AwaitWritable(int fd, int64_t timeoutUs) {
  pollfd device{fd, POLLOUT, 0};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(timeoutUs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    int n = poll(&device, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (n > 0) return WaitEnd::Writable;
    if (n == 0 || errno != EINTR) return WaitEnd::Deadline;
  }
}

}  // namespace

const char* const DisplayProgramName = "biorhythm-headless";

const DisplayOption DisplayOptions[] = {{"--frames", "DIR"},
                                        {"--trace", "FILE", true},
                                        {"--transcript", "FILE", true},
                                        {"--wait-marks", nullptr},
                                        {nullptr, nullptr}};

const char* const DisplayHelpAbout =
    "Runs the biorhythm program without a window, for scripts and tests. Standard\n"
    "input is the keyboard, as UTF-8 text: each character of the PC character set\n"
    "(code page 437: ASCII, accented letters such as \xc3\xa9 and \xc3\x9c, ...) is\n"
    "typed; characters it lacks and bytes that are not UTF-8 are ignored. A newline\n"
    "or carriage return is Enter; 0x08 or 0x7F Backspace; 0x1B Esc; 0x01, 0x04,\n"
    "0x06, 0x13 Ctrl-A, D, F, S; 0x03 Ctrl-Break. The end of standard input is the\n"
    "window being closed (exit code 255). Waits take no time: the clock is virtual,\n"
    "and keys are typed only when a line is wanted (but see --wait-marks).\n";

const char* const DisplayHelpOptions =
    "  --frames DIR    make DIR and write the shown page as DIR/NNNN.png, from 0001,\n"
    "                  at each pause, each line read and at exit: 640 x 200 pixels,\n"
    "                  8-bit indexed, a pixel's palette index its EGA colour number\n"
    "  --trace FILE    one line for each of those moments, <ms> on the virtual\n"
    "                  clock: \"<ms> delay <ms> NNNN.png\", \"<ms> read NNNN.png\" or\n"
    "                  \"<ms> exit <code> NNNN.png\" (no file name without --frames)\n"
    "  --transcript FILE  the program's text as it is written, one line each, in\n"
    "                  UTF-8: \"drawn <page> <text>\" (drawn on a page),\n"
    "                  \"typed <characters>\" (the echo of typing), \"rubout\",\n"
    "                  \"line-end\", \"message <line>\" (on standard output), and\n"
    "                  \"table <page> <caption>\" followed by \"row <cells>\" lines\n"
    "                  (headings first, cells between tabs): the chart in words\n"
    "  --wait-marks    two bytes that UTF-8 never holds type during a pause: 0xFE\n"
    "                  before a key types it during the pause then running, 0xFF\n"
    "                  closes the window during it (at a read, 0xFE is skipped and\n"
    "                  0xFF closes); a pause with no mark ahead runs out\n";

const char* const DisplayHelpAfter =
    "Example: a chart and its report, as frames/0010.png and LPT1:\n"
    "  printf '\\nSample\\n11 20 1955\\n7 1994\\nY\\nN\\n' |\n"
    "    biorhythm-headless --frames frames\n";

std::string DisplaySetOption(const std::string& name, const char* value) {
  if (name == "--frames") return MakeFramesDir(value);
  if (name == "--trace") return OpenLineFile(Headless.Trace, value, "trace file");
  if (name == "--transcript") return OpenLineFile(Headless.Transcript, value, "transcript file");
  Headless.WaitMarks = true;  // --wait-marks
  return {};
}

// There are no pictures to save but the frames, which go where they are asked.
void DisplayStartedFromDesktop() {}

bool DisplayOpen() { return true; }

void DisplayPageChanged() {}

void DisplayWaitBegins(WaitKind kind, int ms) {
  FlushTyped();
  TraceMoment(kind == WaitKind::Delay ? "delay " + std::to_string(ms) : std::string("read"));
}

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

void DisplayText(TextKind kind, int page, const std::string& utf8) {
  if (Headless.Transcript.Fd < 0) return;
  if (kind == TextKind::Typed) {
    Headless.PendingTyped += utf8;
    return;
  }
  FlushTyped();
  switch (kind) {
    case TextKind::Drawn: TranscriptLine("drawn " + std::to_string(page) + " " + utf8); break;
    case TextKind::RubOut: TranscriptLine("rubout"); break;
    case TextKind::LineEnd: TranscriptLine("line-end"); break;
    case TextKind::Message: TranscriptLine("message " + utf8); break;
    case TextKind::Table: TranscriptTable(page, utf8); break;
    case TextKind::Typed: break;
  }
}

int64_t DisplayNowUs() { return Headless.ClockUs; }

void DisplayClose(int exitCode) {
  FlushTyped();
  CloseLineFile(Headless.Transcript, "the transcript file");
  TraceMoment("exit " + std::to_string(exitCode));
  CloseLineFile(Headless.Trace, "the trace file");
}
