// shell_watch.cpp -- the thread that turns a shell's end into a descriptor
// (shell_watch.h). Touches the shell only through waitid, without reaping
// it, and the watch's pipe.
#include "printer/shell_watch.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "printer/child_pipes.h"

namespace {

// Signals go to the main thread. WNOWAIT leaves the shell to be reaped by
// the main thread, which reads its status; once the main thread has reaped
// it (a stopped command), waitid fails at once.
void AwaitEnd(pid_t shell, int held) {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(shell), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {}
  close(held);
}

}  // namespace

bool StartShellWatch(pid_t shell, ShellWatch& watch) {
  EndWatch ends;
  if (!MakeEndWatch(ends)) return false;
  try {
    watch.Waiter = std::thread(AwaitEnd, shell, ends.Held);
  } catch (const std::system_error&) {
    close(ends.Held);
    close(ends.Watched);
    return false;
  }
  watch.Watched = ends.Watched;
  return true;
}

void StopShellWatch(ShellWatch& watch) {
  if (watch.Waiter.joinable()) watch.Waiter.join();
  if (watch.Watched >= 0) close(watch.Watched);
  watch.Watched = -1;
}
