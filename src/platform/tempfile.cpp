// tempfile.cpp -- files made whole under a temporary name, and the signal
// handler that removes the one temporary name in progress. Touches only the
// names it is given and the dispositions of SIGINT, SIGTERM and SIGHUP.
#include "platform/tempfile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int NameAttempts = 16;  // names tried when the first is taken
const int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary name in progress, for the signal handler: a plain buffer,
// since the handler may read nothing else.
char PendingName[4096];
volatile sig_atomic_t Pending = 0;

// Async-signal-safe: unlink and raise only. The disposition is back at its
// default (SA_RESETHAND), so the signal raised again ends the process as it
// would have without us, once the handler returns.
void RemovePendingAndEnd(int sig) {
  if (Pending) unlink(PendingName);
  raise(sig);
}

// Once, at the first temporary file. A signal the program was started with
// ignored (a background job's SIGINT) stays ignored.
void TakeOverEndingSignals() {
  static bool done = false;
  if (done) return;
  done = true;
  for (int sig : EndingSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = RemovePendingAndEnd;
    handler.sa_flags = SA_RESETHAND;
    sigfillset(&handler.sa_mask);
    sigaction(sig, &handler, nullptr);
  }
}

// Opens name exclusively and marks it as the name in progress, with the
// ending signals held back in between, so that a signal can neither leave the
// new file behind nor remove a file that was there before.
int CreateMarked(const std::string& name) {
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int sig : EndingSignals) sigaddset(&ending, sig);
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  int why = errno;
  if (fd >= 0) {
    std::memcpy(PendingName, name.c_str(), name.size() + 1);
    Pending = 1;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = why;
  return fd;
}

std::string CandidateName(const std::string& finalPath, int attempt) {
  std::string name = finalPath + ".part" + std::to_string(getpid());
  return attempt == 0 ? name : name + "-" + std::to_string(attempt + 1);
}

}  // namespace

int TempFileCreate(const std::string& finalPath, std::string& tempPath) {
  TakeOverEndingSignals();
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    std::string name = CandidateName(finalPath, attempt);
    if (name.size() >= sizeof PendingName) {
      errno = ENAMETOOLONG;
      return -1;
    }
    int fd = CreateMarked(name);
    if (fd >= 0) {
      tempPath = name;
      return fd;
    }
    // Taken (a leftover, or a link someone planted): never opened, never removed.
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool TempFileRename(const std::string& tempPath, const std::string& finalPath) {
  if (std::rename(tempPath.c_str(), finalPath.c_str()) == 0) {
    Pending = 0;  // only now: a signal before the rename still removes it
    return true;
  }
  TempFileDiscard(tempPath);
  return false;
}

bool TempFileLink(const std::string& tempPath, const std::string& finalPath) {
  return link(tempPath.c_str(), finalPath.c_str()) == 0;
}

void TempFileDiscard(const std::string& tempPath) {
  int why = errno;
  unlink(tempPath.c_str());
  Pending = 0;
  errno = why;
}
