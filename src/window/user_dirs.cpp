// user_dirs.cpp -- reads XDG_PICTURES_DIR from user-dirs.dirs, the shell-like
// file of lines XDG_NAME_DIR="$HOME/Name" that the desktop keeps. Touches
// that one file, and the folder it names (stat).
#include "window/user_dirs.h"

#include <sys/stat.h>

#include <fstream>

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

// The file's value, or empty; the last line that sets it counts, as in a shell.
std::string FromFile(const std::string& path, const std::string& home) {
  std::ifstream in(path);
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
