// printer_lock.cpp -- the shared printer's lock (printer_lock.h): flock on
// the device's open file, and for a busy one a child that blocks in flock
// on that same open file while the program waits for the child's end.
// Touches the descriptor's lock, that child and its pipe.
#include "printer/printer_lock.h"

#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "printer/child_pipes.h"
#include "printer/printer_wait.h"

namespace {

enum class Attempt { Held, Busy, NoLock };

Attempt TryLock(int fd) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return Attempt::Held;
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? Attempt::Busy : Attempt::NoLock;
  }
}

// In the child, which holds the watch's read end to its end: blocks until
// the open file's lock is free and takes it. A lock of flock belongs to the
// open file, not to the process, so the program holds it once the child has
// ended. Every signal but SIGKILL (the program's stop) is held, and the
// child dies with the program. Only async-signal-safe calls.
[[noreturn]] void AwaitLock(int fd, pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) _exit(1);
  _exit(0);
}

// Starts the child that waits for the lock; its pid, or -1. Every signal is
// held across the fork, so that none runs the program's handlers in it.
pid_t StartLockWaiter(int fd) {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) AwaitLock(fd, parent);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return pid;
}

// Another program's job holds the lock: waits for it in a child, whose end
// says the lock is the open file's. A child stopped before it ended may
// have taken it at the last moment: the caller's close lets it go.
bool WaitForLock(int fd, int timeoutMs) {
  EndWatch watch;
  if (!MakeEndWatch(watch)) return false;
  pid_t pid = StartLockWaiter(fd);
  close(watch.Held);
  if (pid < 0) {
    close(watch.Watched);
    return false;
  }
  bool ended = WaitWritable(watch.Watched, timeoutMs);
  close(watch.Watched);
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool LockForJob(int fd, int timeoutMs) {
  switch (TryLock(fd)) {
    case Attempt::Held: return true;
    case Attempt::NoLock: return true;  // a device that takes no lock is printed as before
    case Attempt::Busy: break;
  }
  return WaitForLock(fd, timeoutMs);
}
