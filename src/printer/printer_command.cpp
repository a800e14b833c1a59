// printer_command.cpp -- the printer as a command run for each job: fork and
// exec of /bin/sh -c, the job's pipe, the wait for the command's end and the
// stop of one that does not end. Touches only that child, its process group,
// two pipes and the display's wait.
#include "printer/printer_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/display.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int StopGraceMs = 1000;  // a stopped command's time to end on SIGTERM before SIGKILL
constexpr int ReapPollMs = 5;      // the step of the short waits for a process to be reaped

struct CommandRecord {
  pid_t Pid = -1;     // the shell, leader of the command's process group; -1: none runs
  int Input = -1;     // our end of the command's standard input, until the job's end
  int EndWatch = -1;  // our end of a full pipe only the command's processes read: it turns
                      // "writable" (failed) once none of them holds it, i.e. they have ended
};

CommandRecord Command;

int MsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// A pipe whose ends are above the standard descriptors (which the child
// replaces) and closed on exec.
bool MakePipe(int ends[2]) {
  int made[2];
  if (pipe2(made, O_CLOEXEC) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    ends[i] = made[i] > STDERR_FILENO ? made[i] : fcntl(made[i], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (ends[i] != made[i]) close(made[i]);
  }
  if (ends[0] >= 0 && ends[1] >= 0) return true;
  for (int i = 0; i < 2; ++i)
    if (ends[i] >= 0) close(ends[i]);
  return false;
}

// Fills a non-blocking pipe from its write end, so that it can take a byte
// again only when its last reader is gone: then poll tells it as failed.
void FillPipe(int fd) {
  fcntl(fd, F_SETPIPE_SZ, 4096);  // one page is enough; the default size does as well
  static const char page[4096] = {};
  for (;;) {
    ssize_t n = write(fd, page, sizeof page);
    if (n < 0 && errno != EINTR) return;
  }
}

// In the child: the command's standard descriptors, signals as a shell
// expects them, then the shell. Only async-signal-safe calls.
[[noreturn]] void ExecCommand(const char* command, int input, int endWatchReader, pid_t parent) {
  setpgid(0, 0);
  // Ended with the program, should it die without stopping the command.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &defaultAction, nullptr);  // the program ignores it; an exec keeps that
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // What a command says on standard output (lp's "request id is ...") is
  // not the program's output: it joins the command's errors.
  if (dup2(input, STDIN_FILENO) < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) _exit(127);
  fcntl(endWatchReader, F_SETFD, 0);  // held across the exec, until the command ends
  execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
  _exit(127);
}

// Whatever of the command's group is left goes, and is reaped: the program
// is their subreaper, so what the shell left behind is its child by now.
void EndGroup(pid_t group) {
  kill(-group, SIGKILL);
  for (;;) {
    if (waitpid(-group, nullptr, 0) > 0) continue;
    if (errno != EINTR) return;
  }
}

void Forget() {
  if (Command.Input >= 0) close(Command.Input);
  if (Command.EndWatch >= 0) close(Command.EndWatch);
  Command = CommandRecord{};
}

// The job is written: waits until the command has read all of it (the pipe
// holds one page, so it can take a byte again only once it is empty) or
// has closed its input. False when it did neither by the deadline, or closed
// its input with part of the job unread.
bool WaitUntilAllRead(Clock::time_point deadline) {
  if (!DisplayWaitWritable(Command.Input, MsUntil(deadline))) return false;
  pollfd input{Command.Input, POLLOUT, 0};
  int unread = 0;
  if (poll(&input, 1, 0) == 1 && (input.revents & POLLERR) && ioctl(Command.Input, FIONREAD, &unread) == 0)
    return unread == 0;
  return true;
}

// Reaps the command if it has ended, waiting at most ms; true when it was reaped.
bool ReapWithin(int ms, int& status) {
  auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    pid_t reaped = waitpid(Command.Pid, &status, WNOHANG);
    if (reaped == Command.Pid) return true;
    if (reaped < 0 && errno != EINTR) {
      status = -1;  // not ours to reap any more: counted as a failure
      return true;
    }
    if (MsUntil(deadline) <= 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(ReapPollMs));
  }
}

}  // namespace

int PrinterCommandStart(const std::string& command) {
  // Once: processes a command leaves behind become the program's to reap,
  // not the init process's, and none outlives the program.
  static const bool once = (prctl(PR_SET_CHILD_SUBREAPER, 1), std::atexit(PrinterCommandStop), true);
  (void)once;
  PrinterCommandStop();
  int input[2], endWatch[2];
  if (!MakePipe(input)) return -1;
  if (!MakePipe(endWatch)) {
    close(input[0]);
    close(input[1]);
    return -1;
  }
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) ExecCommand(command.c_str(), input[0], endWatch[0], parent);
  close(input[0]);
  close(endWatch[0]);
  if (pid < 0) {
    close(input[1]);
    close(endWatch[1]);
    return -1;
  }
  setpgid(pid, pid);  // as the child does, whichever runs first
  // A pipe of one page: it can take a byte only when it is empty, so the
  // job's end can wait until the command has read it all.
  fcntl(input[1], F_SETPIPE_SZ, 4096);
  fcntl(input[1], F_SETFL, O_NONBLOCK);
  fcntl(endWatch[1], F_SETFL, O_NONBLOCK);
  FillPipe(endWatch[1]);
  Command = {pid, input[1], endWatch[1]};
  return input[1];
}

// The waits block in the display (the window goes on answering): for the
// job to be read, then, its input closed, for the command's processes to
// have let go of the watched pipe; the shell is then reaped at once. One that
// closed the watched pipe early is reaped by polling.
bool PrinterCommandFinish(int limitMs) {
  if (Command.Pid < 0) return false;
  auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  if (!WaitUntilAllRead(deadline)) {
    PrinterCommandStop();
    return false;
  }
  close(Command.Input);
  Command.Input = -1;
  int status = 0;
  while (!ReapWithin(0, status)) {
    if (Command.EndWatch >= 0) {
      if (!DisplayWaitWritable(Command.EndWatch, MsUntil(deadline))) {
        PrinterCommandStop();
        return false;
      }
      close(Command.EndWatch);
      Command.EndWatch = -1;
    } else if (!ReapWithin(MsUntil(deadline), status)) {
      PrinterCommandStop();
      return false;
    } else {
      break;
    }
  }
  EndGroup(Command.Pid);
  Forget();
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The command is stopped before its input closes: a spooler that saw the
// end of its input would print the part it got.
void PrinterCommandStop() {
  if (Command.Pid < 0) return;
  int status = 0;
  kill(-Command.Pid, SIGTERM);
  ReapWithin(StopGraceMs, status);
  EndGroup(Command.Pid);  // the shell too, should it still run
  Forget();
}
