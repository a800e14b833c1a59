// tempfile.cpp -- files made whole under a temporary name, and the ending
// signals' action that removes the temporary names in progress. Touches
// only the names it is given.
#include "platform/tempfile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/ending_signals.h"

namespace {

constexpr int NameAttempts = 16;  // names tried when the first is taken

// The temporary names in progress, for the signal handler: plain buffers,
// since the handler may read nothing else. Two at once: the non-interactive
// form's output is being written while each chart's picture is made.
constexpr int PendingSlots = 2;
char PendingName[PendingSlots][4096];
volatile sig_atomic_t Pending[PendingSlots] = {};

// An ending signal's action (ending_signals.h): unlink only.
void RemovePending() {
  for (int slot = 0; slot < PendingSlots; ++slot)
    if (Pending[slot]) unlink(PendingName[slot]);
}

// The slot that holds name, or -1.
int SlotOf(const std::string& name) {
  for (int slot = 0; slot < PendingSlots; ++slot)
    if (Pending[slot] && name == PendingName[slot]) return slot;
  return -1;
}

int FreeSlot() {
  for (int slot = 0; slot < PendingSlots; ++slot)
    if (!Pending[slot]) return slot;
  return -1;
}

void Unmark(const std::string& name) {
  int slot = SlotOf(name);
  if (slot >= 0) Pending[slot] = 0;
}

// Once, at the first temporary file.
void TakeOverEndingSignalsOnce() {
  static const bool done = (TakeOverEndingSignals(), AddEndingAction(RemovePending));
  (void)done;
}

// Opens name exclusively and marks it as the name in progress, with the
// ending signals held back in between, so that a signal can neither leave the
// new file behind nor remove a file that was there before.
int CreateMarked(const std::string& name) {
  int slot = FreeSlot();
  if (slot < 0) {
    errno = EMFILE;
    return -1;
  }
  sigset_t ending, before;
  EndingSignalSet(ending);
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  int why = errno;
  if (fd >= 0) {
    std::memcpy(PendingName[slot], name.c_str(), name.size() + 1);
    Pending[slot] = 1;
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
  TakeOverEndingSignalsOnce();
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    std::string name = CandidateName(finalPath, attempt);
    if (name.size() >= sizeof PendingName[0]) {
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
    Unmark(tempPath);  // only now: a signal before the rename still removes it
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
  Unmark(tempPath);
  errno = why;
}
