// printer_command.cpp -- the printer as a command run for each job: fork and
// exec of /bin/sh -c, the job's pipe, the wait for the command's end and the
// stop of one that does not end, its group killed should the program be
// ended by a signal, and the reaping of what the program inherits as the
// commands' subreaper. Touches only its children, the command's session,
// three pipes and the display's wait.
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

#include "platform/ending_signals.h"
#include "printer/child_pipes.h"
#include "printer/printer_wait.h"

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
// The running command's process group, for the ending signals' action: it is
// set only once the group exists (the command has started its shell), with
// the signals held back, and cleared before the group is stopped.
volatile sig_atomic_t GroupToKill = 0;

// An ending signal's action: the whole group goes at once, before the program
// does. SIGKILL, not SIGTERM: a spooler in the group that outlived the
// others a moment would see the end of its input and print the part it got.
void KillGroupNow() {
  if (GroupToKill > 0) kill(-GroupToKill, SIGKILL);
}

void SetGroupToKill(pid_t group) {
  sigset_t ending, before;
  EndingSignalSet(ending);
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  GroupToKill = group;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Reaps every child that has ended: what commands left behind and the
// program inherited as their subreaper (a process a command started in a
// session of its own that outlived it). Called when no command runs.
void ReapOrphans() {
  for (;;) {
    pid_t reaped = waitpid(-1, nullptr, WNOHANG);
    if (reaped > 0 || (reaped < 0 && errno == EINTR)) continue;
    return;
  }
}

int MsUntil(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// In the child: a session of its own, so that the command has no terminal
// to be stopped by (a write under "stty tostop", a read of /dev/tty) and
// cannot take one; its standard descriptors; signals as a shell expects
// them; then the shell. Only async-signal-safe calls.
[[noreturn]] void ExecCommand(const char* command, int input, int endWatchReader, pid_t parent) {
  setsid();
  // Ended with the program, should it die without stopping the command.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  // The program ignores these two, and an exec keeps that; its handlers
  // of the ending signals would run its actions here, before the exec.
  for (int sig : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (sig == SIGPIPE || sig == SIGXFSZ || (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN))
      sigaction(sig, &defaultAction, nullptr);
  }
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

// Waits until the child has given up its copy of the started pipe's write
// end (closed on exec, or by its end): its session and group exist by then.
void AwaitExec(int started) {
  char byte;
  while (read(started, &byte, 1) < 0 && errno == EINTR) {}
}

// Whatever of the command's group is left goes, and is reaped: the program
// is their subreaper, so what the shell left behind is its child by now.
void EndGroup(pid_t group) {
  kill(-group, SIGKILL);
  SetGroupToKill(0);  // only now: a signal before the kill still stops the group
  for (;;) {
    if (waitpid(-group, nullptr, 0) > 0) continue;
    if (errno != EINTR) return;
  }
}

void Forget() {
  if (Command.Input >= 0) close(Command.Input);
  if (Command.EndWatch >= 0) close(Command.EndWatch);
  Command = CommandRecord{};
  ReapOrphans();
}

// The job is written: waits until the command has read all of it (the pipe
// holds one page, so it can take a byte again only once it is empty) or
// has closed its input. False when it did neither by the deadline, or closed
// its input with part of the job unread.
bool WaitUntilAllRead(Clock::time_point deadline) {
  if (!WaitWritable(Command.Input, MsUntil(deadline))) return false;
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
  // not the init process's, and none outlives the program, whether it exits
  // or an ending signal stops it.
  static const bool once = (prctl(PR_SET_CHILD_SUBREAPER, 1), std::atexit(PrinterCommandStop), TakeOverEndingSignals(),
                            AddEndingAction(KillGroupNow), true);
  (void)once;
  PrinterCommandStop();
  int input[2], started[2];
  EndWatch endWatch;
  if (!MakeChildPipe(input)) return -1;
  if (!MakeEndWatch(endWatch)) {
    close(input[0]);
    close(input[1]);
    return -1;
  }
  if (!MakeChildPipe(started)) {
    for (int fd : {input[0], input[1], endWatch.Held, endWatch.Watched}) close(fd);
    return -1;
  }
  // The ending signals wait from here until the group can be killed: one
  // that came in between would leave the command running.
  sigset_t ending, before;
  EndingSignalSet(ending);
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) ExecCommand(command.c_str(), input[0], endWatch.Held, parent);
  close(input[0]);
  close(endWatch.Held);
  close(started[1]);
  if (pid > 0) {
    AwaitExec(started[0]);
    GroupToKill = pid;  // the shell leads its session and its group
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  close(started[0]);
  if (pid < 0) {
    close(input[1]);
    close(endWatch.Watched);
    return -1;
  }
  // A pipe of one page: it can take a byte only when it is empty, so the
  // job's end can wait until the command has read it all.
  fcntl(input[1], F_SETPIPE_SZ, 4096);
  fcntl(input[1], F_SETFL, O_NONBLOCK);
  Command = {pid, input[1], endWatch.Watched};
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
      if (!WaitWritable(Command.EndWatch, MsUntil(deadline))) {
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
  if (Command.Pid < 0) {
    ReapOrphans();
    return;
  }
  int status = 0;
  kill(-Command.Pid, SIGTERM);
  ReapWithin(StopGraceMs, status);
  EndGroup(Command.Pid);  // the shell too, should it still run
  Forget();
}
