// output_file.cpp -- the values' output (output_file.h), over the temporary
// files every written file of the program is made in (platform/tempfile.h).
// Touches only the output it is given.
#include "values/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/tempfile.h"

namespace {

std::string Reason(const std::string& path) {
  return "cannot write " + (path == "-" ? std::string("standard output") : path) + ": " + std::strerror(errno);
}

// A device, a pipe or a terminal is written as it is: it cannot be renamed
// into place, and what it took cannot be taken back anyway.
bool WrittenAsItIs(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

}  // namespace

std::string OpenOutput(const std::string& path, OutputFile& output) {
  output = OutputFile{};
  output.Path = path;
  if (path == "-") {
    output.Fd = STDOUT_FILENO;
  } else if (WrittenAsItIs(path)) {
    output.Fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY);
  } else {
    output.Fd = TempFileCreate(path, output.TempPath);
  }
  return output.Fd < 0 ? Reason(path) : std::string();
}

std::string WriteOutput(OutputFile& output, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(output.Fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Reason(output.Path);
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::string FinishOutput(OutputFile& output) {
  if (output.TempPath.empty()) return {};
  // The file's bytes must be on the disk before its name says it is whole.
  const bool synced = fsync(output.Fd) == 0;
  const bool closed = close(output.Fd) == 0;
  output.Fd = -1;
  if (!synced || !closed) {
    std::string why = Reason(output.Path);
    AbandonOutput(output);
    return why;
  }
  if (!TempFileRename(output.TempPath, output.Path)) return Reason(output.Path);
  output.TempPath.clear();
  return {};
}

void AbandonOutput(OutputFile& output) {
  if (output.TempPath.empty()) return;
  if (output.Fd >= 0) close(output.Fd);
  output.Fd = -1;
  TempFileDiscard(output.TempPath);
  output.TempPath.clear();
}
