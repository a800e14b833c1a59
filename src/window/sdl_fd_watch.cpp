// sdl_fd_watch.cpp -- the watcher thread of a descriptor, and its SDL event.
// Touches the descriptor it is given (by poll only), a stop pipe and SDL's
// event queue.
#include "window/sdl_fd_watch.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

// Posts the event once fd can take a byte (or has failed); ends when stop
// becomes readable. Signals go to the main thread.
void Watch(int fd, int stop, uint32_t eventType, int32_t serial) {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  pollfd watched[2] = {{fd, POLLOUT, 0}, {stop, POLLIN, 0}};
  while (poll(watched, 2, -1) < 0 && errno == EINTR) {}
  if (watched[1].revents) return;
  SDL_Event event{};
  event.type = eventType;
  event.user.code = serial;
  SDL_PushEvent(&event);
}

}  // namespace

uint32_t FdWatchEventType() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

// A thread that cannot be made (the user's process limit, no memory) is a
// watch that did not start: std::thread tells it by throwing.
bool FdWatchStart(int fd, FdWatch& watch) {
  static int32_t serial = 0;
  if (FdWatchEventType() == static_cast<uint32_t>(-1) || pipe2(watch.Stop, O_CLOEXEC) != 0) return false;
  watch.Serial = ++serial;
  try {
    watch.Watcher = std::thread(Watch, fd, watch.Stop[0], FdWatchEventType(), watch.Serial);
  } catch (const std::system_error&) {
    close(watch.Stop[0]);
    close(watch.Stop[1]);
    watch.Stop[0] = watch.Stop[1] = -1;
    return false;
  }
  return true;
}

void FdWatchStop(FdWatch& watch) {
  (void)!write(watch.Stop[1], "", 1);
  watch.Watcher.join();
  close(watch.Stop[0]);
  close(watch.Stop[1]);
}
