// printer.cpp -- the printer channel: the device file (LPT1 by default),
// opened for appending at a job's first byte, every write passed straight to
// write(2). Touches only that file descriptor and the SIGPIPE disposition.
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

struct PrinterRecord {
  std::string path = "LPT1";  // the device; a link or named pipe is followed
  int fd = -1;                // open from the job's first byte to its end
  bool failed = false;        // a write of this job failed; the rest is skipped
};

PrinterRecord Printer;

void CloseDevice() {
  if (Printer.fd >= 0) close(Printer.fd);
  Printer.fd = -1;
}

void Fail() {
  CloseDevice();
  Printer.failed = true;
}

// O_NONBLOCK only while opening: a named pipe nobody reads then fails at once
// (ENXIO) instead of hanging the program; the writes themselves block.
bool OpenDevice() {
  int fd = open(Printer.path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    close(fd);
    return false;
  }
  Printer.fd = fd;
  return true;
}

bool WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(Printer.fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void Emit(const std::string& bytes) {
  if (Printer.failed || bytes.empty()) return;
  if (Printer.fd < 0 && !OpenDevice()) {
    Fail();
    return;
  }
  if (!WriteAll(bytes.data(), bytes.size())) Fail();
}

std::string Field(const std::string& value, int width) {
  std::size_t pad = width > 0 && static_cast<std::size_t>(width) > value.size()
                        ? static_cast<std::size_t>(width) - value.size() : 0;
  return std::string(pad, ' ') + value;
}

}  // namespace

void InitPrinter() {
  // A reader that goes away is a printer failure (EPIPE), not the end of the program.
  signal(SIGPIPE, SIG_IGN);
  CloseDevice();
  Printer.failed = false;
}

void SetPrinterPath(const std::string& path) { Printer.path = path; }

void PrinterBeginJob() {
  CloseDevice();
  Printer.failed = false;
}

void PrintText(const std::string& text, int width) { Emit(Field(text, width)); }
void PrintInteger(int32_t value, int width) { Emit(Field(std::to_string(value), width)); }
void PrintChar(char c, int width) { Emit(Field(std::string(1, c), width)); }
void PrintLineEnd() { Emit("\r\n"); }

void PrinterEndJob() { CloseDevice(); }

bool PrinterFailed() { return Printer.failed; }
