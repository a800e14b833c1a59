// start_watchdog.cpp -- the start-up's time limit as a one-shot real-time
// timer whose SIGALRM ends the process, and its children first. Touches
// ITIMER_REAL, SIGALRM's disposition, and from the handler only standard
// error, /proc and the program's children.
#include "window/start_watchdog.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/ending_signals.h"

namespace {

// The handler's line, whole: it may call nothing that allocates.
char Line[512];
std::size_t LineLength = 0;
struct sigaction Before {};

// The children the program had when the watchdog was armed (given it at its
// start, before the exec): not the start-up's, so not the watchdog's to end.
constexpr int GivenLimit = 256;
pid_t Given[GivenLimit];
int GivenCount = 0;

// The parent's pid in /proc/PID/stat, whose second field (the name, in
// parentheses) may hold anything: the fields after its last ')'. -1 if
// unread. Raw system calls only.
pid_t ParentIn(const char* statPath) {
  int fd = open(statPath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[512];
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return -1;
  text[n] = '\0';
  const char* after = std::strrchr(text, ')');
  if (!after || after[1] != ' ' || !after[2] || after[3] != ' ') return -1;
  pid_t parent = 0;
  for (const char* c = after + 4; *c >= '0' && *c <= '9'; ++c) parent = parent * 10 + (*c - '0');
  return parent;
}

// Calls found(pid) for each child of the program. Raw system calls only.
template <typename Found>
void ForEachChild(Found found) {
  int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return;
  pid_t self = getpid();
  char entries[8192];
  for (ssize_t n; (n = getdents64(proc, entries, sizeof entries)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      pid_t pid = 0;
      const char* c = entry->d_name;
      for (; *c >= '0' && *c <= '9'; ++c) pid = pid * 10 + (*c - '0');
      if (*c || pid <= 0) continue;
      char path[64] = "/proc/";
      std::size_t length = 6;
      for (const char* d = entry->d_name; *d && length < sizeof path - 6; ++d) path[length++] = *d;
      std::memcpy(path + length, "/stat", 6);
      if (ParentIn(path) == self) found(pid);
    }
  }
  close(proc);
}

// What a library started during the start-up and waits on: D-Bus's
// autolaunch runs dbus-launch, which connects to the same stalled X server
// and would wait on it after the program is gone.
void KillChildren() {
  ForEachChild([](pid_t pid) {
    for (int i = 0; i < GivenCount; ++i)
      if (Given[i] == pid) return;
    kill(pid, SIGKILL);
  });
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
  GivenCount = 0;
  ForEachChild([](pid_t pid) {
    if (GivenCount < GivenLimit) Given[GivenCount++] = pid;
  });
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
