// standard_streams.cpp -- descriptors 0 to 2 made safe at start, and the exit
// of --help and --version that tells of a failed write. Touches the three
// standard descriptors, and the ending signals' dispositions (ending_signals.h).
#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ending_signals.h"

void OpenStandardDescriptors() {
  // From the first byte written: past the file-size limit a write fails
  // (EFBIG) and is told, instead of SIGXFSZ ending the process.
  TakeOverEndingSignals();
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // open takes the lowest free number, which is fd itself: the lower ones
    // are open by now. Without a /dev/null (a bare chroot) fd stays closed.
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

void ExitAfterPrinting(const char* program) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) std::exit(0);
  int why = errno ? errno : EIO;
  std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(why));
  std::_Exit(2);  // stdout's buffer cannot be written: exit would only try again
}
