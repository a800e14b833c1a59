// child_processes.cpp -- the program's children from /proc
// (child_processes.h). Touches nothing but /proc.
#include "platform/child_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

namespace {

struct StatFields {
  char State = '?';  // 'Z': ended, not reaped
  pid_t Parent = -1;
};

// The state and parent in /proc/PID/stat, whose second field (the name, in
// parentheses) may hold anything: the fields after its last ')'. Parent -1
// if unread.
StatFields ReadStat(const char* statPath) {
  StatFields fields;
  int fd = open(statPath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fields;
  char text[512];
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return fields;
  text[n] = '\0';
  const char* after = std::strrchr(text, ')');
  if (!after || after[1] != ' ' || !after[2] || after[3] != ' ') return fields;
  pid_t parent = 0;
  for (const char* c = after + 4; *c >= '0' && *c <= '9'; ++c) parent = parent * 10 + (*c - '0');
  fields.State = after[2];
  fields.Parent = parent;
  return fields;
}

// The pid a /proc entry names, or 0 for any other entry.
pid_t PidOf(const char* name) {
  pid_t pid = 0;
  const char* c = name;
  for (; *c >= '0' && *c <= '9'; ++c) pid = pid * 10 + (*c - '0');
  return *c ? 0 : pid;
}

// "/proc/" and the parts joined by slashes, into path (at most size bytes,
// cut beyond). Raw, no allocation.
void ProcPath(char* path, std::size_t size, std::initializer_list<const char*> parts) {
  std::size_t length = 0;
  auto add = [&](const char* text) {
    for (; *text && length + 1 < size; ++text) path[length++] = *text;
  };
  add("/proc");
  for (const char* part : parts) {
    add("/");
    add(part);
  }
  path[length] = '\0';
}

// A pid's decimal digits, ended in digits (at least 16 bytes); where they begin.
const char* Digits(pid_t pid, char* digits) {
  char* at = digits + 15;
  *at = '\0';
  do {
    *--at = static_cast<char>('0' + pid % 10);
    pid /= 10;
  } while (pid > 0 && at > digits);
  return at;
}

// Calls found(pid, fields) for each pid of a task's "children" list (each
// followed by a blank). False when the list cannot be read (the thread has
// ended, or the kernel keeps no such lists).
template <typename Found>
bool ForEachListed(const char* path, Found& found) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char chunk[4096];
  pid_t pid = 0;
  for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) {
    for (ssize_t i = 0; i < n; ++i) {
      if (chunk[i] >= '0' && chunk[i] <= '9') {
        pid = pid * 10 + (chunk[i] - '0');
        continue;
      }
      if (pid > 0) {
        char digits[16], stat[64];
        ProcPath(stat, sizeof stat, {Digits(pid, digits), "stat"});
        found(pid, ReadStat(stat));
      }
      pid = 0;
    }
  }
  close(fd);
  return true;
}

// Whether each thread lists its children (/proc/PID/task/TID/children: a
// kernel may be built without).
bool ThreadsListChildren() {
  char digits[16], path[96];
  ProcPath(path, sizeof path, {"self", "task", Digits(getpid(), digits), "children"});
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// The quick way: each of the program's threads lists its children (a child
// the program inherits as a subreaper is listed by one of them).
template <typename Found>
void ForEachChildListed(Found& found) {
  int tasks = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tasks < 0) return;
  char entries[4096];
  for (ssize_t n; (n = getdents64(tasks, entries, sizeof entries)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      if (PidOf(entry->d_name) <= 0) continue;
      char path[96];
      ProcPath(path, sizeof path, {"self", "task", entry->d_name, "children"});
      ForEachListed(path, found);  // a thread that ended meanwhile has no children left
    }
  }
  close(tasks);
}

// Every process's parent in /proc: the slow way, where threads keep no lists.
template <typename Found>
void ForEachChildScanned(Found& found) {
  int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return;
  pid_t self = getpid();
  char entries[8192];
  for (ssize_t n; (n = getdents64(proc, entries, sizeof entries)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      pid_t pid = PidOf(entry->d_name);
      if (pid <= 0) continue;
      char path[64];
      ProcPath(path, sizeof path, {entry->d_name, "stat"});
      StatFields fields = ReadStat(path);
      if (fields.Parent == self) found(pid, fields);
    }
  }
  close(proc);
}

// Calls found(pid, fields) for each child of the program.
template <typename Found>
void ForEachChild(Found found) {
  if (ThreadsListChildren()) ForEachChildListed(found);
  else ForEachChildScanned(found);
}

bool Noted(const ChildNote& note, pid_t pid) {
  for (int i = 0; i < note.Count; ++i)
    if (note.Pids[i] == pid) return true;
  return false;
}

}  // namespace

void NoteChildren(ChildNote& note) {
  note.Count = 0;
  ForEachChild([&](pid_t pid, const StatFields&) {
    if (note.Count < ChildNote::Limit) note.Pids[note.Count++] = pid;
  });
}

void ForEachChildSince(const ChildNote& note, void (*found)(pid_t pid, bool ended, void* context), void* context) {
  ForEachChild([&](pid_t pid, const StatFields& fields) {
    if (!Noted(note, pid)) found(pid, fields.State == 'Z', context);
  });
}
