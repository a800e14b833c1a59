// output_files.cpp -- outputs told apart by what their names lead to. Touches
// nothing: stat only.
#include "platform/output_files.h"

#include <sys/stat.h>

#include <tuple>

namespace {

// What a name leads to: a regular file's device and inode, or, for a name
// not yet there, its folder's with the last part of the name.
struct FileKey {
  dev_t Device = 0;
  ino_t Inode = 0;
  std::string NotYetMade;  // the last part of a name that is not there yet; empty for one that is

  bool operator==(const FileKey& other) const {
    return std::tie(Device, Inode, NotYetMade) == std::tie(other.Device, other.Inode, other.NotYetMade);
  }
};

// The folder part of path ("." for none) and its last part.
std::pair<std::string, std::string> SplitName(const std::string& path) {
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return {"/", ""};
  std::size_t slash = path.rfind('/', end);
  std::string last = path.substr(slash == std::string::npos ? 0 : slash + 1,
                                 end - (slash == std::string::npos ? 0 : slash + 1) + 1);
  if (slash == std::string::npos) return {".", last};
  return {slash == 0 ? "/" : path.substr(0, slash), last};
}

// The key of a name that is, or would be made as, a regular file; nullopt
// for a command, anything else that is there (a pipe, a device, a folder),
// and a name that cannot be looked at.
std::optional<FileKey> KeyOf(const std::string& path) {
  if (path.empty() || path[0] == '|') return std::nullopt;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    return FileKey{info.st_dev, info.st_ino, ""};
  }
  // A link whose target is missing is a name that is there (the trace
  // replaces the link itself): the link is the file to compare.
  if (lstat(path.c_str(), &info) == 0) return FileKey{info.st_dev, info.st_ino, ""};
  auto [folder, last] = SplitName(path);
  if (last.empty() || last == "." || last == ".." || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return std::nullopt;
  return FileKey{info.st_dev, info.st_ino, last};
}

}  // namespace

std::optional<std::pair<std::size_t, std::size_t>> SameRegularFile(const std::vector<OutputName>& names) {
  std::vector<std::optional<FileKey>> keys;
  for (const OutputName& name : names) keys.push_back(KeyOf(name.Path));
  for (std::size_t second = 1; second < keys.size(); ++second)
    for (std::size_t first = 0; first < second; ++first)
      if (keys[first] && keys[second] && *keys[first] == *keys[second]) return std::make_pair(first, second);
  return std::nullopt;
}
