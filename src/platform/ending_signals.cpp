// ending_signals.cpp -- the handler of SIGINT, SIGTERM and SIGHUP and its
// list of actions, and SIGXFSZ ignored. Touches only the dispositions of
// those four signals.
#include <signal.h>

#include "platform/ending_signals.h"

namespace {

const int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Written before the handler can see a new entry: the count grows last.
EndingAction Actions[EndingActionLimit];
volatile sig_atomic_t ActionCount = 0;

// The disposition is back at its default (SA_RESETHAND) and every signal is
// held while the handler runs, so the signal raised again ends the process
// as it would have without us once the handler returns.
void RunActionsAndEnd(int sig) {
  RunEndingActions();
  raise(sig);
}

}  // namespace

void TakeOverEndingSignals() {
  static bool done = false;
  if (done) return;
  done = true;
  signal(SIGXFSZ, SIG_IGN);
  for (int sig : EndingSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = RunActionsAndEnd;
    handler.sa_flags = SA_RESETHAND;
    sigfillset(&handler.sa_mask);
    sigaction(sig, &handler, nullptr);
  }
}

bool AddEndingAction(EndingAction action) {
  for (int i = 0; i < ActionCount; ++i)
    if (Actions[i] == action) return true;
  if (ActionCount == EndingActionLimit) return false;
  Actions[ActionCount] = action;
  ActionCount = ActionCount + 1;
  return true;
}

void RunEndingActions() {
  for (int i = 0; i < ActionCount; ++i) Actions[i]();
}

void EndingSignalSet(sigset_t& set) {
  sigemptyset(&set);
  for (int sig : EndingSignals) sigaddset(&set, sig);
}
