// start_checks.cpp -- the window's start-up checks that name a cause (see
// start_checks.h). Touches the process's limits and CPU set (read only), the
// environment, the X window's attributes, and standard error.
#include "window/start_checks.h"

#include <SDL_syswm.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The address space the window needs, as measured under Mesa's llvmpipe
// (the GL of machines with no GPU, and of Xvfb and Xvnc): a whole run peaks
// at about 357 MiB and 144 MiB more for each CPU it draws with (the CPUs the
// process may run on, or LP_NUM_THREADS when set; 32 at most), for each
// brings two threads, each with its stack and a malloc arena of its own. On
// 15 CPUs a whole run peaks at 2,577,476 KiB, and runs under about
// 2,230,000 KiB die (SIGSEGV in the driver, or an abort; just above it, now
// and then); the figures below ask 2,981,888 KiB there, about a sixth more
// than the peak.
constexpr int64_t BaseNeedKiB = 512 * 1024;
constexpr int64_t NeedPerCpuKiB = 160 * 1024;
constexpr int LlvmpipeMaxCpus = 32;

int DrawingCpus() {
  const char* asked = std::getenv("LP_NUM_THREADS");
  if (asked && *asked) return std::clamp(std::atoi(asked), 0, LlvmpipeMaxCpus);
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : LlvmpipeMaxCpus;
  return std::clamp(count, 1, LlvmpipeMaxCpus);
}

// The depth of the window's X visual, or 0 where it cannot be known.
int WindowDepth(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return 0;
  return attributes.depth;
}

}  // namespace

bool AddressSpaceSuffices() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  int64_t needKiB = BaseNeedKiB + NeedPerCpuKiB * DrawingCpus();
  int64_t limitKiB = static_cast<int64_t>(limit.rlim_cur / 1024);
  if (limitKiB >= needKiB) return true;
  std::fprintf(stderr,
               "biorhythm: the address-space limit (ulimit -v) is %lld KiB; the window needs %lld KiB here\n",
               static_cast<long long>(limitKiB), static_cast<long long>(needKiB));
  return false;
}

void SayWhyNoWindow(SDL_Window* window) {
  int depth = WindowDepth(window);
  std::string display = depth > 0 ? "a display of " + std::to_string(depth) + " bits a pixel" : "this display";
  std::fprintf(stderr, "biorhythm: no window could be drawn on %s (SDL: %s)\n", display.c_str(), SDL_GetError());
}
