// ending_signals.h -- how the process ends on SIGINT, SIGTERM and SIGHUP:
// first the actions registered here undo what would outlive it (a temporary
// file being written, a printer command's processes), then the signal ends it
// as it would have without them, with the same status. SIGXFSZ is ignored: a
// write past the file-size limit fails with EFBIG and takes its caller's
// failure path instead of killing the process. Called by main.cpp at start,
// tempfile.cpp, printer_command.cpp and the window's start-up watchdog.
#pragma once

#include <signal.h>

// An action run by the handler: async-signal-safe calls only, no locks.
using EndingAction = void (*)();

// Once (later calls do nothing): takes over the three ending signals and
// ignores SIGXFSZ. A signal the process was started with ignored (a
// background job's SIGINT, nohup's SIGHUP) stays ignored.
void TakeOverEndingSignals();
// Adds an action the handler runs, in the order added; an action added
// twice runs once. At most EndingActionLimit; false when there is no room.
constexpr int EndingActionLimit = 8;
bool AddEndingAction(EndingAction action);
// Runs the actions now, as the handler does: for a watchdog that ends the
// process itself (_exit). Async-signal-safe.
void RunEndingActions();
// The signal set of SIGINT, SIGTERM and SIGHUP, for holding them back while
// a record the actions read is changed.
void EndingSignalSet(sigset_t& set);
