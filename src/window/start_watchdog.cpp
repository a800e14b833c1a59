// start_watchdog.cpp -- the start-up's time limit as a one-shot real-time
// timer whose SIGALRM ends the process, and its children first. Touches
// ITIMER_REAL, SIGALRM's disposition, and from the handler only standard
// error, /proc and the program's children.
#include "window/start_watchdog.h"

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/child_processes.h"
#include "platform/ending_signals.h"

namespace {

// The handler's line, whole: it may call nothing that allocates.
char Line[512];
std::size_t LineLength = 0;
struct sigaction Before {};

// The children the program had when the watchdog was armed (given it at its
// start, before the exec): not the start-up's, so not the watchdog's to end.
ChildNote Given;

// What a library started during the start-up and waits on: D-Bus's
// autolaunch runs dbus-launch, which connects to the same stalled X server
// and would wait on it after the program is gone.
void KillChildren() {
  ForEachChildSince(Given, [](pid_t pid, bool, void*) { kill(pid, SIGKILL); }, nullptr);
}

// Async-signal-safe: write, the ending actions (themselves safe), the
// children's end and _exit.
void EndStart(int) {
  (void)!write(STDERR_FILENO, Line, LineLength);
  RunEndingActions();
  KillChildren();
  _exit(1);
}

void SetTimer(int ms) {
  itimerval timer{};
  timer.it_value.tv_sec = ms / 1000;
  timer.it_value.tv_usec = (ms % 1000) * 1000;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

}  // namespace

void StartStartWatchdog(int ms, const char* reason) {
  NoteChildren(Given);
  LineLength = std::min(std::strlen(reason), sizeof Line - 1);
  std::memcpy(Line, reason, LineLength);
  Line[LineLength++] = '\n';
  struct sigaction handler {};
  handler.sa_handler = EndStart;
  sigfillset(&handler.sa_mask);
  sigaction(SIGALRM, &handler, &Before);
  SetTimer(ms);
}

void StopStartWatchdog() {
  SetTimer(0);
  sigaction(SIGALRM, &Before, nullptr);
}
