// live_headless.h -- a program run with a live keyboard, for scenario tests
// that change the world between two keystrokes: its standard input is a pipe
// the test writes step by step, and the test waits on the program's --trace
// file until it is waiting for its next line. Also signals and memory figures.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/device.h"
#include "support/run_headless.h"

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
inline LiveRun StartLive(const std::vector<std::string>& argv, const std::string& dir,
                         const std::string& trace) {
  // A program that ends while keys are still being written must not end the test.
  signal(SIGPIPE, SIG_IGN);
  LiveRun run;
  run.Dir = dir;
  run.Trace = trace.empty() || trace[0] == '/' ? trace : dir + "/" + trace;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return run;
  run.Pid = StartInFolder(dir, argv, ends[0]);
  close(ends[0]);
  run.Keys = ends[1];
  return run;
}

inline bool Type(LiveRun& run, const std::string& keys) {
  std::size_t done = 0;
  while (done < keys.size()) {
    ssize_t n = write(run.Keys, keys.data() + done, keys.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Closes the keyboard: the end of input, as when the window is closed.
inline void EndInput(LiveRun& run) {
  if (run.Keys >= 0) close(run.Keys);
  run.Keys = -1;
}

inline bool Reap(LiveRun& run, int flags) {
  if (run.Ended) return true;
  if (waitpid(run.Pid, &run.Status, flags) == run.Pid) run.Ended = true;
  return run.Ended;
}

// The number of "read" lines in the trace: the program is waiting for (or
// has taken) that many lines.
inline int TraceReads(const LiveRun& run) {
  int reads = 0;
  for (const TraceLine& line : ReadTrace(run.Trace)) reads += line.Kind == "read";
  return reads;
}

// Waits until the program waits for its n-th line; false when it ended or
// the time ran out first.
inline bool WaitForReads(LiveRun& run, int n, int timeoutMs = 30000) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (TraceReads(run) >= n) return true;
    if (Reap(run, WNOHANG)) return TraceReads(run) >= n;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Waits for the end; false when it did not come in time (the program is then
// killed, so no test leaves one behind).
inline bool WaitForEnd(LiveRun& run, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!Reap(run, WNOHANG)) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(run.Pid, SIGKILL);
      Reap(run, 0);
      EndInput(run);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EndInput(run);
  return true;
}

// The exit code, or -1 when a signal ended it.
inline int ExitCode(const LiveRun& run) { return WIFEXITED(run.Status) ? WEXITSTATUS(run.Status) : -1; }
inline int EndingSignal(const LiveRun& run) { return WIFSIGNALED(run.Status) ? WTERMSIG(run.Status) : 0; }

// A figure of /proc/<pid>/status in kB (VmHWM: peak resident memory); -1 if absent.
inline long ProcStatusKb(pid_t pid, const std::string& field) {
  std::istringstream lines(ReadWholeFile("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  return -1;
}
