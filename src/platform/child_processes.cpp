// child_processes.cpp -- the program's children from /proc
// (child_processes.h). Touches nothing but /proc.
#include "platform/child_processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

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

// Calls found(pid, fields, context) for each child of the program.
template <typename Found>
void ForEachChild(Found found) {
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
      char path[64] = "/proc/";
      std::size_t length = 6;
      for (const char* d = entry->d_name; *d && length < sizeof path - 6; ++d) path[length++] = *d;
      std::memcpy(path + length, "/stat", 6);
      StatFields fields = ReadStat(path);
      if (fields.Parent == self) found(pid, fields);
    }
  }
  close(proc);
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
