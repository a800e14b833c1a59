// sdl_fd_watch_test.cpp -- the window's watcher of the printer's descriptor:
// its event once the descriptor can take a byte, and a watch that cannot have
// a thread (the user's process limit reached) saying so, so that the printer
// wait fails that report instead of the window aborting.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "window/sdl_fd_watch.h"

namespace {

constexpr uid_t Nobody = 65534;

TEST(FdWatch, PostsItsEventOnceTheDescriptorCanTakeAByte) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  FdWatch watch;
  ASSERT_TRUE(FdWatchStart(ends[1], watch));
  SDL_Event event{};
  bool seen = false;
  for (int i = 0; i < 50 && !seen; ++i)
    seen = SDL_WaitEventTimeout(&event, 100) == 1 && event.type == FdWatchEventType();
  EXPECT_TRUE(seen) << "no event for a pipe that can take a byte";
  EXPECT_EQ(event.user.code, watch.Serial);
  FdWatchStop(watch);
  close(ends[0]);
  close(ends[1]);
  SDL_Quit();
}

// In a child that may make no process or thread any more: root cannot be
// held to the limit, so the child becomes nobody first. The watch must
// report that it did not start; an exception out of it would abort the child.
TEST(FdWatch, WithNoThreadToBeHadDoesNotStart) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(Nobody) != 0 || setuid(Nobody) != 0)) _exit(77);
    rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(78);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) _exit(79);
    int code = 3;  // it threw: uncaught in the window, that is abort()
    try {
      FdWatch watch;
      bool started = FdWatchStart(ends[1], watch);
      if (started) FdWatchStop(watch);
      code = started ? 1 : 0;
    } catch (...) {}
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot become nobody to be held to a limit";
  ASSERT_FALSE(WIFSIGNALED(status)) << "the child was ended by signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 1) << "a thread was started past the process limit: the test tests nothing";
  EXPECT_NE(WEXITSTATUS(status), 3) << "the watch threw instead of failing";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
