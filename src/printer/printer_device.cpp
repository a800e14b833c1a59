// printer_device.cpp -- the printer device as a file descriptor: the file,
// link, named pipe or character device at the channel's path, opened for
// appending, held by one job at a time (printer_lock.h) and written without
// blocking; a device that takes no byte is waited for (WaitWritable,
// printer_wait.h), at most the printer's time limit; or the pipe to a
// command's standard input (printer_command.h).
// Touches only that descriptor and the SIGPIPE disposition (and, through
// ending_signals.h, SIGXFSZ's).
#include "printer/printer_device.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/ending_signals.h"
#include "printer/printer_command.h"
#include "printer/printer_lock.h"
#include "printer/printer_wait.h"

namespace {

using Clock = std::chrono::steady_clock;

int DeviceFd = -1;             // open from a job's first byte to its end
bool DeviceIsCommand = false;  // DeviceFd is the standard input of a command

constexpr char CommandMark = '|';  // a path "|COMMAND" names a command

// Waits until the device can take a byte, until deadline; false when it ran out.
bool WaitUntilWritable(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 && WaitWritable(DeviceFd, static_cast<int>(left));
}

// Opens the device and holds it for the job: a job of another program on
// it is waited for, within the printer's time limit; -1 when it is not ready.
int OpenShared(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0 || LockForJob(fd, PrinterStallLimitMs)) return fd;
  close(fd);
  return -1;
}

}  // namespace

void PrinterDeviceInit() {
  // A reader that goes away is a printer failure (EPIPE), not the end of the
  // program; so is a file grown to the size limit (EFBIG, SIGXFSZ ignored).
  signal(SIGPIPE, SIG_IGN);
  TakeOverEndingSignals();
  PrinterDeviceCancel();
}

// Non-blocking throughout: a named pipe nobody reads fails at once (ENXIO)
// instead of hanging the open, and a write the device cannot take now returns
// (EAGAIN) instead of blocking the window, which the wait keeps alive.
bool PrinterDeviceOpen(const std::string& path) {
  PrinterDeviceCancel();
  DeviceIsCommand = !path.empty() && path[0] == CommandMark;
  if (DeviceIsCommand) DeviceFd = PrinterCommandStart(path.substr(1));
  else DeviceFd = OpenShared(path);
  return DeviceFd >= 0;
}

// The time limit runs from the last byte the device took, so a slow reader
// that keeps taking bytes never fails; one that stops does, at the limit.
std::size_t PrinterDeviceWrite(const char* data, std::size_t size) {
  std::size_t taken = 0;
  auto deadline = Clock::now() + std::chrono::milliseconds(PrinterStallLimitMs);
  while (taken < size) {
    ssize_t n = write(DeviceFd, data + taken, size - taken);
    if (n > 0) {
      taken += static_cast<std::size_t>(n);
      deadline = Clock::now() + std::chrono::milliseconds(PrinterStallLimitMs);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitUntilWritable(deadline)) break;
    } else {
      break;
    }
  }
  return taken;
}

// A command's pipe is the command's to close (printer_command.h); its exit
// says whether it printed the job.
bool PrinterDeviceClose() {
  if (DeviceFd < 0) return true;
  int fd = DeviceFd;
  DeviceFd = -1;
  if (DeviceIsCommand) return PrinterCommandFinish(PrinterStallLimitMs);
  close(fd);
  return true;
}

bool PrinterDeviceCancel() {
  if (DeviceIsCommand) PrinterCommandStop();
  else if (DeviceFd >= 0) close(DeviceFd);
  DeviceFd = -1;
  return !DeviceIsCommand;
}
