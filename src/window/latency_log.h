// latency_log.h -- the window program's timing log, kept for the benchmark
// (bench/window_figures.py): the phases of the window's opening, key, present
// and Delay marks, written at exit to the file BIORHYTHM_LATENCY_LOG names.
// Called by display_sdl.cpp.
#pragma once

#include <cstdint>

// The phases of the window's opening, each marked as it ends ('S' and the
// phase's number); the benchmark names them in this order.
enum class StartPhase : uint32_t {
  Opening,   // DisplayOpen is called: the process has started and the program begun
  Probed,    // the display servers have answered (display_probe.h)
  SdlReady,  // SDL_Init has connected to the display
  Window,    // the window is made, hidden
  Renderer,  // its renderer and the page's texture are made
  Icon,      // the window has its icon
  Shown,     // the window is shown (mapped)
};

// Starts keeping marks when BIORHYTHM_LATENCY_LOG names a file; without it
// every mark is ignored. First in DisplayOpen: SDL's performance counter,
// which stamps the marks, needs no SDL_Init.
void LatencyLogOpen();
// The end of one phase of the opening.
void LatencyStartMark(StartPhase phase);
// One mark: 'S' a phase of the opening ended (eventMs: its number), 'K' a key taken (eventMs: its event's SDL
// timestamp), 'P' a page presented and 'E' a Delay's deadline passed (SDL_GetTicks()), 'D' a Delay starts (the ms it
// asks for).
void LatencyMark(char kind, uint32_t eventMs);
// Writes the last marks, one "<kind> <eventMs> <us>" line each, <us> on SDL's
// performance counter. At exit.
void LatencyLogWrite();
