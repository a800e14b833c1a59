// printer_wait.cpp -- the printer's wait (printer_wait.h), over the display
// seam's wait with a descriptor. Touches nothing but the seam's wait and
// clock, and asks the console's key queue whether a break or a close came.
#include "printer/printer_wait.h"

#include <algorithm>
#include <cstdint>

#include "console/key_queue.h"
#include "platform/display.h"

// The deadline is on the seam's clock, which a virtual clock does not move
// for the printer: its backend waits for the descriptor in real time and
// says when the time ran out.
bool WaitWritable(int fd, int timeoutMs) {
  int64_t deadlineUs = DisplayNowUs() + int64_t{std::max(timeoutMs, 0)} * 1000;
  while (!BreakOrClosePosted()) {
    switch (DisplayWait(deadlineUs, fd)) {
      case WaitEnd::Writable: return true;
      case WaitEnd::Deadline: return false;
      case WaitEnd::Posted: break;  // keys typed meanwhile: they stay queued
    }
  }
  return false;
}
