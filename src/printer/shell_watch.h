// shell_watch.h -- a print command's shell's end as a descriptor the
// printer's wait can watch (WaitWritable): a thread waits for the shell to
// end, without reaping it, then lets go of an end watch (child_pipes.h). So
// a job's end waits for the command itself, not for what it left running,
// which may hold any descriptor the command had. Called by
// printer_command.cpp only.
#pragma once

#include <sys/types.h>

#include <thread>

struct ShellWatch {
  int Watched = -1;    // "writable" once the shell has ended; -1: no watch
  std::thread Waiter;  // waits for the shell's end, then closes the watch's other end
};

// Starts watching shell, a child of the program; false when no pipe or no
// thread could be had (the user's process limit).
bool StartShellWatch(pid_t shell, ShellWatch& watch);
// Once the shell has ended or been reaped: ends the thread and the watch.
void StopShellWatch(ShellWatch& watch);
