// run_headless.cpp -- runs the headless executable for scenario tests.
#include "support/run_headless.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "support/device.h"
#include "support/temp_folder.h"

// Runs a command in a fresh folder, with its output going to files there, then gathers what it
// left into a HeadlessRun. RunHeadless turns its options into arguments for RunCommand, which
// writes the key file, starts the child through StartInFolder and polls until it ends or its time
// is up; trace, transcript and printer file are read after that. The trace leads to the pictures:
// Reads gives indices into Trace, and FrameAt loads the frame named there from the run's folder.
std::vector<TraceLine> ReadTrace(const std::string& path) {
  std::vector<TraceLine> lines;
  std::istringstream in(ReadWholeFile(path));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    TraceLine t;
    fields >> t.Ms >> t.Kind;
    // These two kinds carry a number before the frame name: "40 delay 250 0002.png" sets Value to
    // 250. In "40 read 0002.png" the name follows at once, and reading a number there would eat
    // its digits and leave ".png" as the frame.
    if (t.Kind == "delay" || t.Kind == "exit") fields >> t.Value;
    fields >> t.Frame;
    lines.push_back(t);
  }
  return lines;
}

std::string MakeRunFolder() { return MakeTempFolder("biorhythm-run"); }

pid_t StartInFolder(const std::string& dir, const std::vector<std::string>& argv, int input) {
  int out = open((dir + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_t pid = fork();
  if (pid == 0) {
    // After this, relative paths in argv, the program's own included, resolve from dir.
    if (chdir(dir.c_str()) != 0) _exit(126);
    // The copies dup2 makes do not carry close-on-exec, so 0, 1 and 2 survive execv while the
    // originals opened with it close.
    dup2(input, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached when execv fails; _exit skips the exit handlers and unflushed streams the child
    // copied from the test process.
    _exit(127);
  }
  close(out);
  close(err);
  return pid;
}

Frame HeadlessRun::FrameAt(std::size_t traceIndex) const {
  if (traceIndex >= Trace.size() || Trace[traceIndex].Frame.empty()) {
    ADD_FAILURE() << "no frame at trace line " << traceIndex;
    return Frame{};
  }
  return LoadFrame(FramePath(Trace[traceIndex].Frame));
}

std::vector<TraceLine> HeadlessRun::Only(const std::string& kind) const {
  std::vector<TraceLine> result;
  for (const TraceLine& t : Trace)
    if (t.Kind == kind) result.push_back(t);
  return result;
}

std::vector<std::size_t> HeadlessRun::Reads() const {
  std::vector<std::size_t> reads;
  for (std::size_t i = 0; i < Trace.size(); ++i)
    if (Trace[i].Kind == "read") reads.push_back(i);
  return reads;
}

std::string HeadlessBinary() { return HEADLESS_BINARY; }

HeadlessRun RunCommand(const std::vector<std::string>& argv, const std::string& keys,
                       int timeoutSeconds) {
  HeadlessRun run;
  run.Dir = MakeRunFolder();
  // The pointer is null, but the deleter still runs when the last copy goes. It holds its own copy
  // of the path and asks at that moment whether the test has failed.
  run.FolderGuard = std::shared_ptr<void>(nullptr, [dir = run.Dir](void*) {
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
  });
  // The temporary stream closes at the end of this statement, so the keys are written out before
  // the file is opened for the child.
  std::ofstream(run.Dir + "/keys.in", std::ios::binary) << keys;
  int in = open((run.Dir + "/keys.in").c_str(), O_RDONLY | O_CLOEXEC);
  pid_t pid = StartInFolder(run.Dir, argv, in);
  close(in);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // After SIGKILL this blocking wait collects the child, and the status it leaves makes
      // ExitCode -1 below.
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "timed out after " << timeoutSeconds << " s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadWholeFile(run.Dir + "/stdout.txt");
  run.Err = ReadWholeFile(run.Dir + "/stderr.txt");
  return run;
}

HeadlessRun RunHeadless(const std::string& keys, const HeadlessOptions& options) {
  std::vector<std::string> argv = {HeadlessBinary()};
  // The folder is made by RunCommand; paths are relative to it.
  if (options.Frames) argv.insert(argv.end(), {"--frames", "frames"});
  if (options.Trace) argv.insert(argv.end(), {"--trace", "trace.txt"});
  if (options.Transcript) argv.insert(argv.end(), {"--transcript", "transcript.txt"});
  if (!options.Printer.empty()) argv.insert(argv.end(), {"--printer", options.Printer});
  argv.insert(argv.end(), options.ExtraArgs.begin(), options.ExtraArgs.end());
  HeadlessRun run = RunCommand(argv, keys, options.TimeoutSeconds);
  run.Trace = ReadTrace(run.Dir + "/trace.txt");
  std::istringstream transcript(ReadWholeFile(run.Dir + "/transcript.txt"));
  for (std::string line; std::getline(transcript, line);) run.Transcript.push_back(line);
  std::string printerPath = options.Printer.empty() ? "LPT1" : options.Printer;
  if (printerPath[0] != '/') printerPath = run.Dir + "/" + printerPath;
  struct stat info {};
  // Just a regular file is read back: reading a device or a pipe named as the printer could block
  // or never reach an end.
  if (stat(printerPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) run.Printed = ReadWholeFile(printerPath);
  return run;
}

std::string SamplePass(const std::string& printAnswer) {
  return "Sample\n11 20 1955\n7 1994\n" + printAnswer + "\n";
}

Frame ClosingQuestionFrame(const HeadlessRun& run) {
  std::vector<std::size_t> reads = run.Reads();
  if (reads.size() < 6) {
    ADD_FAILURE() << "only " << reads.size() << " lines were asked for";
    return Frame{};
  }
  return run.FrameAt(reads[5]);
}

std::string SampleReport() { return ReadWholeFile(TestDataPath("report_sample_july1994.txt")); }

std::string KeysUpToChart(const std::string& name, const std::string& birth, const std::string& month) {
  return "\n" + name + "\n" + birth + "\n" + month + "\n";
}
