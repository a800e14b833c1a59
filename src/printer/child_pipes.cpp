// child_pipes.cpp -- the printer's pipes to its children (child_pipes.h).
// Touches only the pipes it makes.
#include "printer/child_pipes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Fills a non-blocking pipe from its write end, so that it can take a byte
// again only when its last reader is gone: then poll tells it as failed.
void FillPipe(int fd) {
  fcntl(fd, F_SETPIPE_SZ, 4096);  // one page is enough; the default size does as well
  static const char page[4096] = {};
  for (;;) {
    ssize_t n = write(fd, page, sizeof page);
    if (n < 0 && errno != EINTR) return;
  }
}

}  // namespace

bool MakeChildPipe(int ends[2]) {
  int made[2];
  if (pipe2(made, O_CLOEXEC) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    ends[i] = made[i] > STDERR_FILENO ? made[i] : fcntl(made[i], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (ends[i] != made[i]) close(made[i]);
  }
  if (ends[0] >= 0 && ends[1] >= 0) return true;
  for (int i = 0; i < 2; ++i)
    if (ends[i] >= 0) close(ends[i]);
  return false;
}

bool MakeEndWatch(EndWatch& watch) {
  int ends[2];
  if (!MakeChildPipe(ends)) return false;
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  FillPipe(ends[1]);
  watch = {ends[1], ends[0]};
  return true;
}
