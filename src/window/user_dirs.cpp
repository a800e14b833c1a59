// user_dirs.cpp -- reads XDG_PICTURES_DIR from user-dirs.dirs, the shell-like
// file of lines XDG_NAME_DIR="$HOME/Name" that the desktop keeps. Touches
// that one file (when it is a regular one), and the folder it names (stat).
#include "window/user_dirs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

namespace {

const std::string PicturesKey = "XDG_PICTURES_DIR=";
const std::string HomePrefix = "$HOME";

bool IsFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A value as the file writes it: in double quotes, \" and \\ escaped;
// "$HOME" or "$HOME/..." relative to home, else an absolute path. Empty
// when it is neither.
std::string Expand(const std::string& quoted, const std::string& home) {
  if (quoted.size() < 2 || quoted.front() != '"') return {};
  std::string value;
  std::size_t i = 1;
  for (; i < quoted.size() && quoted[i] != '"'; ++i) {
    if (quoted[i] == '\\' && i + 1 < quoted.size()) ++i;
    value += quoted[i];
  }
  if (i >= quoted.size()) return {};  // no closing quote
  if (value.compare(0, HomePrefix.size(), HomePrefix) == 0 &&
      (value.size() == HomePrefix.size() || value[HomePrefix.size()] == '/'))
    return home + value.substr(HomePrefix.size());
  return !value.empty() && value[0] == '/' ? value : std::string();
}

// The file as xdg-user-dirs-update writes it is under a kilobyte; one that
// is larger than this is not that file.
constexpr off_t DirsFileLimit = 64 * 1024;

// The whole text of a regular file of at most DirsFileLimit bytes; empty for
// anything else. Opened without waiting (a named pipe's open waits for a
// writer) and looked at before a byte is read: a pipe would block the
// start for ever, a device such as /dev/zero has no end.
std::string SmallRegularFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat info {};
  std::string text;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= DirsFileLimit) {
    text.resize(static_cast<std::size_t>(info.st_size));
    ssize_t got = read(fd, text.data(), text.size());
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  close(fd);
  return text;
}

// The file's value, or empty; the last line that sets it counts, as in a shell.
std::string FromFile(const std::string& path, const std::string& home) {
  std::istringstream in(SmallRegularFile(path));
  std::string line, found;
  while (std::getline(in, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, PicturesKey.size(), PicturesKey) != 0) continue;
    std::string rest = line.substr(start + PicturesKey.size());
    rest.erase(rest.find_last_not_of(" \t\r") + 1);
    found = Expand(rest, home);
  }
  return found;
}

}  // namespace

std::string PicturesFolder(const char* home, const char* configHome, const char* pictures) {
  std::string homeFolder = home ? home : "";
  std::string config = configHome && *configHome ? configHome : homeFolder + "/.config";
  std::string folder = FromFile(config + "/user-dirs.dirs", homeFolder);
  if (folder.empty() && pictures && *pictures == '/') folder = pictures;
  return IsFolder(folder) ? folder : homeFolder;
}
