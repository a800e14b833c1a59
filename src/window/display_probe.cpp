// display_probe.cpp -- a short, time-limited talk with the Wayland compositor
// and the X server the environment names, before SDL's own connections.
// Touches the environment (read only), one Unix socket per server asked, and
// libwayland's log handler.
#include "window/display_probe.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int MsLeft(int64_t deadlineMs) {
  int64_t left = deadlineMs - NowMs();
  return left > 0 ? static_cast<int>(left) : 0;
}

// A connected, non-blocking stream socket to path (a leading '\0': Linux's
// abstract name), or -1 with errno. A listener whose backlog is full is
// tried again until the deadline.
int ConnectUnix(const std::string& path, int64_t deadlineMs) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (path[0] ? 1 : 0));
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  for (;;) {
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) return fd;
    if (errno != EAGAIN && errno != EINTR) break;
    if (MsLeft(deadlineMs) == 0) {
      errno = ETIMEDOUT;
      break;
    }
    usleep(10000);
  }
  int why = errno;
  close(fd);
  errno = why;
  return -1;
}

// Waits until fd is ready for events (POLLIN or POLLOUT); false at the deadline.
bool WaitReady(int fd, short events, int64_t deadlineMs) {
  for (;;) {
    pollfd ready{fd, events, 0};
    int n = poll(&ready, 1, MsLeft(deadlineMs));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// ---- Wayland ----

bool Probing = false;  // libwayland's words are kept back while it talks to a server that may be broken

void WaylandLog(const char* format, va_list args) {
  if (!Probing) std::vfprintf(stderr, format, args);
}

void NoteGlobal(void* seat, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, "wl_seat") == 0) *static_cast<bool*>(seat) = true;
}

void ForgetGlobal(void*, wl_registry*, uint32_t) {}

void RoundTripDone(void* done, wl_callback*, uint32_t) { *static_cast<bool*>(done) = true; }

// The socket libwayland would connect to; empty when there is none to name.
std::string CompositorSocket() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !*name) name = "wayland-0";
  if (name[0] == '/') return name;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return {};
  return std::string(runtime) + "/" + name;
}

// Reads and dispatches the compositor's events until *done or the deadline;
// false when the connection failed, the events were not Wayland, or time ran out.
bool AwaitRoundTrip(wl_display* display, const bool* done, int64_t deadlineMs) {
  while (!*done) {
    if (wl_display_dispatch_pending(display) < 0) return false;
    if (*done) break;
    if (wl_display_prepare_read(display) != 0) continue;
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return false;
    }
    if (!WaitReady(wl_display_get_fd(display), POLLIN, deadlineMs)) {
      wl_display_cancel_read(display);
      return false;
    }
    if (wl_display_read_events(display) < 0) return false;
  }
  return wl_display_get_error(display) == 0;
}

}  // namespace

CompositorAnswer AskCompositor(int timeoutMs) {
  int64_t deadline = NowMs() + timeoutMs;
  std::string path = CompositorSocket();
  if (path.empty()) return {};
  int fd = ConnectUnix(path, deadline);
  if (fd < 0) return {};
  wl_log_set_handler_client(WaylandLog);
  Probing = true;
  wl_display* display = wl_display_connect_to_fd(fd);  // owns fd from here, even when it fails
  if (!display) {
    Probing = false;
    return {ServerAnswer::Broken, false};
  }
  static const wl_registry_listener registryListener = {NoteGlobal, ForgetGlobal};
  static const wl_callback_listener doneListener = {RoundTripDone};
  bool seat = false, done = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registryListener, &seat);
  wl_callback* roundTrip = wl_display_sync(display);
  wl_callback_add_listener(roundTrip, &doneListener, &done);
  bool answered = AwaitRoundTrip(display, &done, deadline);
  wl_callback_destroy(roundTrip);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  Probing = false;
  return {answered ? ServerAnswer::Answered : ServerAnswer::Broken, answered && seat};
}

// ---- X11 ----

namespace {

// The display number of a local DISPLAY ("[unix/][unix]:N[.S]"), or -1.
int LocalDisplayNumber(const char* display) {
  std::string name = display;
  if (name.rfind("unix/", 0) == 0) name.erase(0, 5);
  std::size_t colon = name.rfind(':');
  if (colon == std::string::npos) return -1;
  std::string host = name.substr(0, colon);
  if (!host.empty() && host != "unix") return -1;
  const char* digits = name.c_str() + colon + 1;
  char* end = nullptr;
  long number = std::strtol(digits, &end, 10);
  if (end == digits || (*end && *end != '.') || number < 0 || number > 65535) return -1;
  return static_cast<int>(number);
}

// Reads exactly size bytes by the deadline; false on a hang-up, an error or silence.
bool ReadAll(int fd, unsigned char* bytes, std::size_t size, int64_t deadlineMs) {
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, bytes + got, size - got);
    if (n > 0) got += static_cast<std::size_t>(n);
    else if (n == 0) return false;
    else if (errno == EAGAIN || errno == EINTR) {
      if (!WaitReady(fd, POLLIN, deadlineMs)) return false;
    } else return false;
  }
  return true;
}

// The connection set-up of X11 protocol 11.0, little-endian, with no
// authorization: whatever the server thinks of that, its reply starts with
// a status (0 failed, 1 success, 2 authenticate) and, for the first two,
// the protocol's major version, 11.
bool SpeaksX11(int fd, int64_t deadlineMs) {
  const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (!WaitReady(fd, POLLOUT, deadlineMs) || write(fd, setup, sizeof setup) != sizeof setup) return false;
  unsigned char reply[8];
  if (!ReadAll(fd, reply, sizeof reply, deadlineMs)) return false;
  int major = reply[2] | reply[3] << 8;
  return reply[0] == 2 || ((reply[0] == 0 || reply[0] == 1) && major == 11);
}

}  // namespace

ServerAnswer AskXServer(int timeoutMs) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return ServerAnswer::NoServer;
  int number = LocalDisplayNumber(display);
  if (number < 0) return ServerAnswer::NotAsked;
  int64_t deadline = NowMs() + timeoutMs;
  // As Xlib does: the abstract socket first, then the one in the file system.
  std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  int fd = ConnectUnix(std::string(1, '\0') + path, deadline);
  if (fd < 0 && (errno == ENOENT || errno == ECONNREFUSED)) fd = ConnectUnix(path, deadline);
  if (fd < 0) return errno == ETIMEDOUT ? ServerAnswer::Broken : ServerAnswer::NoServer;
  bool answered = SpeaksX11(fd, deadline);
  close(fd);
  return answered ? ServerAnswer::Answered : ServerAnswer::Broken;
}
