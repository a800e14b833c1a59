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

std::vector<TraceLine> ReadTrace(const std::string& path) {
  std::vector<TraceLine> lines;
  std::istringstream in(ReadWholeFile(path));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    TraceLine t;
    fields >> t.ms >> t.kind;
    if (t.kind == "delay" || t.kind == "exit") fields >> t.value;
    fields >> t.frame;
    lines.push_back(t);
  }
  return lines;
}

std::string MakeRunFolder() {
  char pattern[] = "/tmp/biorhythm-run-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) ADD_FAILURE() << "mkdtemp failed";
  return dir ? dir : "/tmp";
}

pid_t StartInFolder(const std::string& dir, const std::vector<std::string>& argv, int input) {
  int out = open((dir + "/stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int err = open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(input, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out);
  close(err);
  return pid;
}

Frame HeadlessRun::FrameAt(std::size_t traceIndex) const {
  if (traceIndex >= trace.size() || trace[traceIndex].frame.empty()) {
    ADD_FAILURE() << "no frame at trace line " << traceIndex;
    return Frame{};
  }
  return LoadFrame(FramePath(trace[traceIndex].frame));
}

std::vector<TraceLine> HeadlessRun::Only(const std::string& kind) const {
  std::vector<TraceLine> result;
  for (const TraceLine& t : trace)
    if (t.kind == kind) result.push_back(t);
  return result;
}

std::vector<std::size_t> HeadlessRun::Reads() const {
  std::vector<std::size_t> reads;
  for (std::size_t i = 0; i < trace.size(); ++i)
    if (trace[i].kind == "read") reads.push_back(i);
  return reads;
}

std::string HeadlessBinary() { return HEADLESS_BINARY; }

HeadlessRun RunCommand(const std::vector<std::string>& argv, const std::string& keys,
                       int timeoutSeconds) {
  HeadlessRun run;
  run.dir = MakeRunFolder();
  run.folderGuard = std::shared_ptr<void>(nullptr, [dir = run.dir](void*) {
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
  });
  std::ofstream(run.dir + "/keys.in", std::ios::binary) << keys;
  int in = open((run.dir + "/keys.in").c_str(), O_RDONLY | O_CLOEXEC);
  pid_t pid = StartInFolder(run.dir, argv, in);
  close(in);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "timed out after " << timeoutSeconds << " s";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadWholeFile(run.dir + "/stdout.txt");
  run.err = ReadWholeFile(run.dir + "/stderr.txt");
  return run;
}

HeadlessRun RunHeadless(const std::string& keys, const HeadlessOptions& options) {
  std::vector<std::string> argv = {HeadlessBinary()};
  // The folder is made by RunCommand; paths are relative to it.
  if (options.frames) argv.insert(argv.end(), {"--frames", "frames"});
  if (options.trace) argv.insert(argv.end(), {"--trace", "trace.txt"});
  if (!options.printer.empty()) argv.insert(argv.end(), {"--printer", options.printer});
  argv.insert(argv.end(), options.extraArgs.begin(), options.extraArgs.end());
  HeadlessRun run = RunCommand(argv, keys, options.timeoutSeconds);
  run.trace = ReadTrace(run.dir + "/trace.txt");
  std::string printerPath = options.printer.empty() ? "LPT1" : options.printer;
  if (printerPath[0] != '/') printerPath = run.dir + "/" + printerPath;
  struct stat info {};
  if (stat(printerPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) run.printed = ReadWholeFile(printerPath);
  return run;
}

std::string KeysUpToChart(const std::string& name, const std::string& birth, const std::string& month) {
  return "\n" + name + "\n" + birth + "\n" + month + "\n";
}
