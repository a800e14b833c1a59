// live_headless.cpp -- the live runs of scenario tests (see the header).
#include "support/live_headless.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "support/device.h"
#include "support/run_headless.h"

// Runs a program whose keyboard the test feeds through a pipe, and follows it through its trace
// file. StartLive fills a LiveRun that the other calls share: Type writes to its pipe,
// WaitForReads polls the trace, and Reap records the end in Ended and Status. ExitCode and
// EndingSignal just decode Status, so call them once Ended is true, after WaitForEnd or a
// successful Reap.
LiveRun StartLive(const std::vector<std::string>& argv, const std::string& dir, const std::string& trace) {
  // A program that ends while keys are still being written must not end the test.
  signal(SIGPIPE, SIG_IGN);
  LiveRun run;
  run.Dir = dir;
  run.Trace = trace.empty() || trace[0] == '/' ? trace : dir + "/" + trace;
  int ends[2];
  // Close-on-exec keeps the write end out of the started program; if it held a copy, it would not
  // see the end of input after EndInput.
  if (pipe2(ends, O_CLOEXEC) != 0) return run;
  run.Pid = StartInFolder(dir, argv, ends[0]);
  // With the parent's read end gone, a write after the program has ended fails and Type returns
  // false.
  close(ends[0]);
  run.Keys = ends[1];
  return run;
}

bool Type(LiveRun& run, const std::string& keys) {
  std::size_t done = 0;
  while (done < keys.size()) {
    ssize_t n = write(run.Keys, keys.data() + done, keys.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void EndInput(LiveRun& run) {
  if (run.Keys >= 0) close(run.Keys);
  run.Keys = -1;
}

bool Reap(LiveRun& run, int flags) {
  // A collected child must not be waited for again: its pid is free for reuse, and Status already
  // holds the result.
  if (run.Ended) return true;
  if (waitpid(run.Pid, &run.Status, flags) == run.Pid) run.Ended = true;
  return run.Ended;
}

int TraceReads(const LiveRun& run) {
  int reads = 0;
  for (const TraceLine& line : ReadTrace(run.Trace)) reads += line.Kind == "read";
  return reads;
}

bool WaitForReads(LiveRun& run, int n, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (TraceReads(run) >= n) return true;
    // The trace is counted again after the end, since the program may have written its last reads
    // between the first count and its exit.
    if (Reap(run, WNOHANG)) return TraceReads(run) >= n;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

bool WaitForEnd(LiveRun& run, int timeoutMs) {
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

int ExitCode(const LiveRun& run) { return WIFEXITED(run.Status) ? WEXITSTATUS(run.Status) : -1; }

int EndingSignal(const LiveRun& run) { return WIFSIGNALED(run.Status) ? WTERMSIG(run.Status) : 0; }

long ProcStatusKb(pid_t pid, const std::string& field) {
  std::istringstream lines(ReadWholeFile("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  // strtol skips the blanks after the colon and stops at the unit: "VmHWM:   5120 kB" gives 5120.
  while (std::getline(lines, line))
    if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  return -1;
}
