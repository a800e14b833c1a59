// printer_device.cpp -- the printer device as a file descriptor: the file,
// link, named pipe or character device at the channel's path, opened for
// appending, every write passed straight to write(2). Touches only that
// descriptor and the SIGPIPE disposition.
#include "platform/printer_device.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

int DeviceFd = -1;  // open from a job's first byte to its end

}  // namespace

void PrinterDeviceInit() {
  // A reader that goes away is a printer failure (EPIPE), not the end of the program.
  signal(SIGPIPE, SIG_IGN);
  PrinterDeviceClose();
}

// O_NONBLOCK only while opening: a named pipe nobody reads then fails at once
// (ENXIO) instead of hanging the program; the writes themselves block.
bool PrinterDeviceOpen(const std::string& path) {
  PrinterDeviceClose();
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    close(fd);
    return false;
  }
  DeviceFd = fd;
  return true;
}

bool PrinterDeviceWrite(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(DeviceFd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void PrinterDeviceClose() {
  if (DeviceFd >= 0) close(DeviceFd);
  DeviceFd = -1;
}
