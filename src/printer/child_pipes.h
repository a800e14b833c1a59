// child_pipes.h -- the pipes between the program and the processes the
// printer starts (a command, the wait for a shared printer's lock): made
// above the standard descriptors, and the watch that turns a process's end
// into a descriptor the printer's wait can watch. Called by
// printer_command.cpp and printer_lock.cpp.
#pragma once

// A pipe, ends[0] to read and ends[1] to write, both above the standard
// descriptors (which a child replaces) and closed on exec. False when none
// could be made, with nothing left open.
bool MakeChildPipe(int ends[2]);

// A full pipe of one page whose read end (Held) is given to the processes
// to watch, and whose write end (Watched, non-blocking) stays with the
// program: Watched can take a byte, as a failed pipe, only once no process
// holds Held any more, so WaitWritable on it waits for their end.
struct EndWatch {
  int Watched = -1;  // ours, full: "writable" once Held has no holder left
  int Held = -1;     // the watched processes'; closed by the program once given
};
// False when no pipe could be made, with nothing left open.
bool MakeEndWatch(EndWatch& watch);
