// run_headless.h -- runs biorhythm-headless as a user would, from a keystroke
// script, in a fresh folder, and collects what it left: exit code, console
// output, trace, transcript, frames and the printer file.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "support/frames.h"

struct HeadlessOptions {
  bool Frames = true;               // pass --frames <dir>/frames
  bool Trace = true;                // pass --trace <dir>/trace.txt
  bool Transcript = false;          // pass --transcript <dir>/transcript.txt
  std::string Printer;              // --printer FILE; empty: the default LPT1 in the folder
  std::vector<std::string> ExtraArgs;
  int TimeoutSeconds = 120;
};

struct TraceLine {
  long long Ms = 0;
  std::string Kind;                 // "delay", "read" or "exit"
  int Value = 0;                    // the delay's ms or the exit code
  std::string Frame;                // "0001.png", or empty
};

struct HeadlessRun {
  int ExitCode = -1;                // -1: killed by a signal or timed out
  std::string Out;                  // standard output
  std::string Err;                  // standard error
  std::string Dir;                  // the folder it ran in; removed with the last copy of
                                    // the run, unless the test failed (kept to look at)
  std::shared_ptr<void> FolderGuard;
  std::vector<TraceLine> Trace;
  std::vector<std::string> Transcript;  // its lines, without their line ends
  std::string Printed;              // contents of the printer file ("" when none)

  // The frame file of a trace line, loaded.
  Frame FrameAt(std::size_t traceIndex) const;
  // Trace lines of one kind.
  std::vector<TraceLine> Only(const std::string& kind) const;
  // The indices in trace of the "read" lines, in order.
  std::vector<std::size_t> Reads() const;
  std::string FramePath(const std::string& name) const { return Dir + "/frames/" + name; }
};

// The lines of a --trace file; none when it cannot be read.
std::vector<TraceLine> ReadTrace(const std::string& path);
// A fresh folder under /tmp for one run.
std::string MakeRunFolder();
// Starts argv in dir with input as its standard input and dir/stdout.txt,
// dir/stderr.txt as the other two (opened here, so a child that gives up its
// privileges can still write them). The child's pid, or -1.
pid_t StartInFolder(const std::string& dir, const std::vector<std::string>& argv, int input);
// The program's binary, as built beside the tests.
std::string HeadlessBinary();
// Runs it with keys on standard input (then end of input).
HeadlessRun RunHeadless(const std::string& keys, const HeadlessOptions& options = {});
// Runs any command with keys on standard input in a fresh folder.
HeadlessRun RunCommand(const std::vector<std::string>& argv, const std::string& keys,
                       int timeoutSeconds = 120);
// The keys of one chart pass for Sample (born 11 20 1955, the chart of 7 1994)
// with this answer to the print question: up to the closing question.
std::string SamplePass(const std::string& printAnswer);
// The frame of a run's first closing question, the sixth line it asked
// for (the title's Enter, name, birth date, month, the print answer, then
// it); fails the test and gives an empty frame when there were fewer.
Frame ClosingQuestionFrame(const HeadlessRun& run);
// The report that pass prints (tests/data/report_sample_july1994.txt).
std::string SampleReport();
// The keys of a typical run up to the chart's print question.
std::string KeysUpToChart(const std::string& name, const std::string& birth, const std::string& month);
