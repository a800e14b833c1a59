// sdl_fd_watch.h -- a descriptor watched on a thread of its own until it can
// take a byte, told as an SDL event, so that a wait on it blocks in SDL's
// event wait and the window goes on answering. Called by display_sdl.cpp.
#pragma once

#include <cstdint>
#include <thread>

struct FdWatch {
  int32_t Serial = 0;      // the user.code of the event this watch posts
  int Stop[2] = {-1, -1};  // a pipe: a byte on it ends the watcher
  std::thread Watcher;     // polls the descriptor until it is writable or stopped
};

// The SDL event type every watch posts; (uint32_t)-1 when SDL had none left.
uint32_t FdWatchEventType();
// Starts watching fd: one event of FdWatchEventType(), user.code watch.serial,
// once fd can take a byte (or has failed). False when there is no event type,
// no stop pipe or no thread to be had; nothing is started then.
bool FdWatchStart(int fd, FdWatch& watch);
// Ends the watch and waits for its thread; its event may still be queued.
void FdWatchStop(FdWatch& watch);
