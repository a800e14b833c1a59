// printer_command.cpp -- the printer as a command run for each job: fork and
// exec of /bin/sh -c, the job's pipe, the wait for the command's end and the
// stop of one that does not end, its group killed should the program be
// ended by a signal, and the end of what it left running, which the program
// inherits as the commands' subreaper. Touches only its children, the
// command's session, its pipes, standard error and the display's wait.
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

#include <cstdio>

#include "platform/command_line.h"
#include "platform/ending_signals.h"
#include "printer/child_pipes.h"
#include "printer/left_processes.h"
#include "printer/printer_wait.h"
#include "printer/shell_watch.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int StopGraceMs = 1000;  // a stopped command's time to end on SIGTERM before SIGKILL
constexpr int ReapPollMs = 5;      // the step of the short waits for a process to be reaped

struct CommandRecord {
  pid_t Pid = -1;  // the shell, leader of the command's process group; -1: none runs
  int Input = -1;  // our end of the command's standard input, until the job's end
  ShellWatch End;  // turns "writable" once the shell has ended, whatever it left running
};

CommandRecord Command;
// The running command's process group, for the ending signals' action: it is
// set only once the group exists (the command has started its shell), with
// the signals held back, and cleared before the group is stopped.
volatile sig_atomic_t GroupToKill = 0;

// An ending signal's action: the whole group goes at once, before the program
// does, and what the command left in sessions of their own. SIGKILL, not
// SIGTERM: a spooler in the group that outlived the others a moment would
// see the end of its input and print the part it got.
void KillGroupNow() {
  if (GroupToKill <= 0) return;
  kill(-GroupToKill, SIGKILL);
  KillLeftProcessesNow();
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
[[noreturn]] void ExecCommand(const char* command, int input, pid_t parent) {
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
  execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
  _exit(127);
}

// Waits until the child has given up its copy of the started pipe's write
// end (closed on exec, or by its end): its session and group exist by then.
void AwaitExec(int started) {
  char byte;
  while (read(started, &byte, 1) < 0 && errno == EINTR) {}
}

// Whatever of the command is left goes, and is reaped: the program is the
// subreaper, so once the shell has ended, what it left is the program's
// child, or a child of one, in the group or in a session of its own. Those
// still in the group whose parent still ran become the program's only as
// the group's kill ends that parent: the second round takes them. The
// number of processes that still ran when the look began.
int EndWhatIsLeft(pid_t group) {
  int running = EndLeftProcesses();
  kill(-group, SIGKILL);
  for (;;) {
    if (waitpid(-group, nullptr, 0) > 0) continue;
    if (errno != EINTR) break;
  }
  EndLeftProcesses();
  SetGroupToKill(0);  // only now: a signal before the kills still stops them all
  return running;
}

// One line on standard error: the job is done, and what its command left
// running was ended with it.
void SayLeftProcessesEnded(int count) {
  if (count <= 0) return;
  std::fprintf(stderr, "%s: ended %d process%s the print command left running\n", DisplayProgramName, count,
               count == 1 ? "" : "es");
}

void Forget() {
  if (Command.Input >= 0) close(Command.Input);
  StopShellWatch(Command.End);
  Command.Pid = -1;
  Command.Input = -1;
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

// Reaps the shell, which has ended; its status, or -1 when it was not ours
// to reap any more.
int ReapEnded() {
  int status = 0;
  for (;;) {
    if (waitpid(Command.Pid, &status, 0) == Command.Pid) return status;
    if (errno != EINTR) return -1;
  }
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
  if (!MakeChildPipe(input)) return -1;
  if (!MakeChildPipe(started)) {
    close(input[0]);
    close(input[1]);
    return -1;
  }
  NoteChildrenBeforeCommand();
  // The ending signals wait from here until the group can be killed: one
  // that came in between would leave the command running.
  sigset_t ending, before;
  EndingSignalSet(ending);
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) ExecCommand(command.c_str(), input[0], parent);
  close(input[0]);
  close(started[1]);
  if (pid > 0) {
    AwaitExec(started[0]);
    GroupToKill = pid;  // the shell leads its session and its group
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  close(started[0]);
  if (pid < 0) {
    close(input[1]);
    return -1;
  }
  Command.Pid = pid;
  Command.Input = input[1];
  // Its end cannot be waited for without the watch's thread: stopped at once.
  if (!StartShellWatch(pid, Command.End)) {
    PrinterCommandStop();
    return -1;
  }
  // A pipe of one page: it can take a byte only when it is empty, so the
  // job's end can wait until the command has read it all.
  fcntl(input[1], F_SETPIPE_SZ, 4096);
  fcntl(input[1], F_SETFL, O_NONBLOCK);
  return input[1];
}

// The waits block in the display (the window goes on answering): for the
// job to be read, then, its input closed, for the shell to end. What it left
// running is then ended, and said.
bool PrinterCommandFinish(int limitMs) {
  if (Command.Pid < 0) return false;
  auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  if (!WaitUntilAllRead(deadline)) {
    PrinterCommandStop();
    return false;
  }
  close(Command.Input);
  Command.Input = -1;
  if (!WaitWritable(Command.End.Watched, MsUntil(deadline))) {
    PrinterCommandStop();
    return false;
  }
  int status = ReapEnded();
  SayLeftProcessesEnded(EndWhatIsLeft(Command.Pid));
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
  EndWhatIsLeft(Command.Pid);  // the shell too, should it still run
  Forget();
}
