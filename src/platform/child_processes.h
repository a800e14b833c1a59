// child_processes.h -- the program's own children, as /proc lists them: a
// note of those there are at one moment, and those started since, so that
// what the program started and would outlive it can be ended (the window's
// start-up watchdog, the printer's commands). Raw system calls only, no
// allocation: safe in a signal handler. Touches nothing but /proc.
#pragma once

#include <sys/types.h>

// The children the program had at one moment. More than Limit are not kept:
// those past it count as started since.
struct ChildNote {
  static constexpr int Limit = 256;
  pid_t Pids[Limit];
  int Count = 0;
};

// Notes the program's children now. Async-signal-safe.
void NoteChildren(ChildNote& note);
// Calls found(pid, ended, context) for each child of the program that note
// does not hold; ended: it has ended and waits to be reaped (a zombie).
// Async-signal-safe if found is.
void ForEachChildSince(const ChildNote& note, void (*found)(pid_t pid, bool ended, void* context), void* context);
