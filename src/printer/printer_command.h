// printer_command.h -- a printer that is a command: `|COMMAND` as the
// printer's path runs COMMAND through /bin/sh -c for each job, with the job
// on its standard input, so each report is one print job (`|lp`). Called by
// printer_device.cpp only. One command runs at a time, and nothing of it
// outlives its job, nor the program: not its exit, nor SIGINT, SIGTERM or
// SIGHUP, even what it left in a session of its own.
#pragma once

#include <string>

// Starts command with its standard input a pipe, its standard output and
// error the program's standard error, in a session of its own (so with no
// terminal to be stopped by, and none it could take), whose process group an
// ending signal kills before the program ends, with what it left running.
// The pipe's end to write the job to (non-blocking; this file closes it), or
// -1 when no process, or no thread to watch it, could be made. A command the
// shell cannot find fails later, as a failed exit.
int PrinterCommandStart(const std::string& command);
// The job is written: waits for the command to read all of it, closes its
// input and waits for its shell to end, at most limitMs of real time in all,
// keeping the display alive (WaitWritable, printer_wait.h). Then ends what
// it left running (`setsid -f ...`, `nohup ... &`), and says so in one line
// on standard error. True when it exited with status 0; false, and the
// command stopped, when it closed its input with part of the job unread,
// had not ended by the limit, or the wait was broken off (the window
// closed, Ctrl-Break).
bool PrinterCommandFinish(int limitMs);
// Stops the running command, if any, its process group and what it left,
// and reaps them: a job that failed, and the program's end (run at exit as
// well). Every job's end also reaps what the program inherited as the
// commands' subreaper and has ended since.
void PrinterCommandStop();
