// live_headless.h -- a program run with a live keyboard, for scenario tests
// that change the world between two keystrokes: its standard input is a pipe
// the test writes step by step, and the test waits on the program's --trace
// file until it is waiting for its next line. Also signals and memory figures.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct LiveRun {
  pid_t Pid = -1;
  int Keys = -1;            // write end of the program's standard input; -1 once closed
  std::string Dir;          // its current folder (stdout.txt and stderr.txt are there)
  std::string Trace;        // its --trace file, to wait on
  bool Ended = false;
  int Status = 0;           // as waitpid gave it, once ended
};

// Starts argv in dir with a pipe as standard input and stdout.txt, stderr.txt
// in dir as the other two. trace: the path (absolute, or relative to dir) of
// the --trace file the arguments name, or empty.
LiveRun StartLive(const std::vector<std::string>& argv, const std::string& dir, const std::string& trace);
// Writes keys to its standard input, all of them; false when it took fewer.
bool Type(LiveRun& run, const std::string& keys);

// Closes the keyboard: the end of input, as when the window is closed.
void EndInput(LiveRun& run);

// Collects its end (waitpid with these flags); true once it has ended.
bool Reap(LiveRun& run, int flags);

// The number of "read" lines in the trace: the program is waiting for (or
// has taken) that many lines.
int TraceReads(const LiveRun& run);

// Waits until the program waits for its n-th line; false when it ended or
// the time ran out first.
bool WaitForReads(LiveRun& run, int n, int timeoutMs = 30000);

// Waits for the end; false when it did not come in time (the program is then
// killed, so no test leaves one behind).
bool WaitForEnd(LiveRun& run, int timeoutMs);

// The exit code, or -1 when a signal ended it.
int ExitCode(const LiveRun& run);
// The signal that ended it, or 0.
int EndingSignal(const LiveRun& run);

// A figure of /proc/<pid>/status in kB (VmHWM: peak resident memory); -1 if absent.
long ProcStatusKb(pid_t pid, const std::string& field);
