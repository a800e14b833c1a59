// left_processes.cpp -- ending what a print command left running
// (left_processes.h). Touches only the program's children gained since the
// note, through /proc (child_processes.h).
#include "printer/left_processes.h"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/child_processes.h"

namespace {

// Each round ends the children there are; what they had started is the
// program's child only once they have ended, so it is the next round's. A
// command that forks faster than it is ended would keep this going: the
// rounds stop here.
constexpr int RoundLimit = 64;

ChildNote Before;

struct Round {
  int Found = 0;    // children gained since the note, this round
  int Running = 0;  // of them, those that had not ended
};

void EndAndReap(pid_t pid, bool ended, void* context) {
  auto& round = *static_cast<Round*>(context);
  ++round.Found;
  if (!ended) ++round.Running;
  kill(pid, SIGKILL);
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
}

}  // namespace

void NoteChildrenBeforeCommand() { NoteChildren(Before); }

int EndLeftProcesses() {
  int running = 0;
  for (int i = 0; i < RoundLimit; ++i) {
    Round round;
    ForEachChildSince(Before, EndAndReap, &round);
    running += round.Running;
    if (round.Found == 0) break;
  }
  return running;
}

void KillLeftProcessesNow() {
  ForEachChildSince(Before, [](pid_t pid, bool, void*) { kill(pid, SIGKILL); }, nullptr);
}
