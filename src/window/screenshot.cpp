// screenshot.cpp -- a page saved as biorhythm-NNNN.png, never over an earlier
// picture. Touches the folder it is given.
#include "window/screenshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/png.h"
#include "platform/tempfile.h"

namespace {

constexpr int ShotWidth = 1600;   // 2.5 x 640
constexpr int ShotHeight = 1200;  // 6 x 200

// Gives the finished picture its name; false when the name is taken. link(2)
// never replaces a file, not even one another copy of the program saved a
// moment ago.
bool TakeShotName(const std::string& temp, const std::string& name) {
  if (link(temp.c_str(), name.c_str()) == 0) return true;
  if (errno == EEXIST) return false;
  // A folder without hard links (FAT, some network shares): look, then rename.
  struct stat info {};
  return stat(name.c_str(), &info) != 0 && std::rename(temp.c_str(), name.c_str()) == 0;
}

}  // namespace

bool SaveScreenshot(const uint8_t* page, const std::string& folder, std::string& saved, std::string& why) {
  static std::vector<uint8_t> shot(static_cast<std::size_t>(ShotWidth * ShotHeight));
  for (int y = 0; y < ShotHeight; ++y)
    for (int x = 0; x < ShotWidth; ++x)
      shot[static_cast<std::size_t>(y * ShotWidth + x)] = page[(y / 6) * ScreenWidth + x * 2 / 5];
  std::string temp;
  errno = 0;
  std::string prefix = folder.empty() ? "" : folder + "/";
  if (!WriteIndexedPngTemp(prefix + ".biorhythm-shot.png", temp, shot.data(), ShotWidth, ShotHeight)) {
    why = std::strerror(errno ? errno : EIO);
    return false;
  }
  char name[32];
  bool named = false;
  for (int n = 1; n <= 9999 && !named; ++n) {
    std::snprintf(name, sizeof name, "biorhythm-%04d.png", n);
    saved = prefix + name;
    named = TakeShotName(temp, saved);
  }
  TempFileDiscard(temp);
  if (!named) why = "biorhythm-0001.png to biorhythm-9999.png are all taken";
  return named;
}
