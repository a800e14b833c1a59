// recorder.cpp -- the headless runner's record of a run (recorder.h): frame
// files, trace and transcript lines, and how their files are opened and
// written. Touches the frames folder, the trace and transcript files, and
// the shown page (read only).
#include "headless/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/command_line.h"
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

struct RecorderRecord {
  std::string FramesDir;     // --frames; empty: no frame files
  int FrameNumber = 0;       // of the last frame written
  LineFile Trace;            // --trace
  LineFile Transcript;       // --transcript
  std::string PendingTyped;  // echoed characters not yet in the transcript
};

RecorderRecord Recorder;

[[noreturn]] void WriteFailed(const std::string& what, int why) {
  std::fprintf(stderr, "%s: cannot write %s: %s\n", DisplayProgramName, what.c_str(), std::strerror(why));
  std::exit(2);
}

// ---- Files of whole lines ----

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

// ---- The trace and the frames ----

void TraceLine(int64_t clockUs, const std::string& what, const std::string& frame) {
  if (Recorder.Trace.Fd < 0) return;
  std::string line = std::to_string(clockUs / 1000) + " " + what + (frame.empty() ? "" : " ") + frame + "\n";
  if (!WriteWholeLine(Recorder.Trace, line)) WriteFailed("the trace file " + Recorder.Trace.Path, errno);
}

// The shown page as the next frame file; its name, or empty without --frames.
std::string WriteFrame(int64_t clockUs) {
  if (Recorder.FramesDir.empty()) return {};
  char name[16];
  std::snprintf(name, sizeof name, "%04d.png", ++Recorder.FrameNumber);
  std::string path = Recorder.FramesDir + "/" + name;
  errno = 0;
  if (!WriteIndexedPng(path, ShownPixels(), ScreenWidth, ScreenHeight)) {
    int why = errno ? errno : EIO;
    TraceLine(clockUs, "exit 2", "");  // the trace ends as the run does, naming no frame that is not there
    WriteFailed("the frame " + path, why);
  }
  return name;
}

void TraceMoment(int64_t clockUs, const std::string& what) {
  std::string frame = WriteFrame(clockUs);
  TraceLine(clockUs, what, frame);
}

// ---- The transcript ----

void TranscriptLine(const std::string& line) {
  if (!WriteWholeLine(Recorder.Transcript, line + "\n"))
    WriteFailed("the transcript file " + Recorder.Transcript.Path, errno);
}

// Echoed characters gather into one "typed" line until something else comes.
void FlushTyped() {
  if (Recorder.Transcript.Fd < 0 || Recorder.PendingTyped.empty()) return;
  std::string typed;
  typed.swap(Recorder.PendingTyped);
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

}  // namespace

std::string RecordFramesIn(const char* dir) {
  std::error_code made, looked;
  std::filesystem::create_directories(dir, made);
  if (!std::filesystem::is_directory(dir, looked)) {
    // create_directories says nothing when a file of that name is in the way.
    int why = made ? made.value() : looked && looked.value() != ENOENT ? looked.value() : ENOTDIR;
    return std::string("cannot make the frames folder ") + dir + ": " + std::strerror(why);
  }
  Recorder.FramesDir = dir;
  return {};
}

std::string RecordTraceIn(const char* path) { return OpenLineFile(Recorder.Trace, path, "trace file"); }

std::string RecordTranscriptIn(const char* path) { return OpenLineFile(Recorder.Transcript, path, "transcript file"); }

void RecordWait(int64_t clockUs, WaitKind kind, int ms) {
  FlushTyped();
  TraceMoment(clockUs, kind == WaitKind::Delay ? "delay " + std::to_string(ms) : std::string("read"));
}

void RecordText(TextKind kind, int page, const std::string& utf8) {
  if (Recorder.Transcript.Fd < 0) return;
  if (kind == TextKind::Typed) {
    Recorder.PendingTyped += utf8;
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
    case TextKind::Printed: break;  // the report itself is the printer file's; the transcript's lines stay as they were
  }
}

void RecordEnd(int64_t clockUs, int exitCode) {
  FlushTyped();
  CloseLineFile(Recorder.Transcript, "the transcript file");
  TraceMoment(clockUs, "exit " + std::to_string(exitCode));
  CloseLineFile(Recorder.Trace, "the trace file");
}
