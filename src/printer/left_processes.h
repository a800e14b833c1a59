// left_processes.h -- what a print command left running (`nohup ... &`,
// `( ... &)`, `setsid -f ...`): the program is the subreaper of its
// commands, so once a command's shell has ended, everything it left is a
// child the program gained since the command started, or a descendant of
// one. Called by printer_command.cpp only.
#pragma once

// Notes the program's children, before a command starts.
void NoteChildrenBeforeCommand();
// Ends (SIGKILL) and reaps every child gained since the note, and then what
// they had started in turn, until none is left; the number of those that
// still ran (one that had ended on its own is only reaped).
int EndLeftProcesses();
// Kills every child gained since the note, without reaping: an ending
// signal's action. Async-signal-safe.
void KillLeftProcessesNow();
