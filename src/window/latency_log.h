// latency_log.h -- the window program's timing log, kept for the benchmark
// (bench/window_figures.py): key, present and Delay marks, written at exit to
// the file BIORHYTHM_LATENCY_LOG names. Called by display_sdl.cpp.
#pragma once

#include <cstdint>

// Starts keeping marks when BIORHYTHM_LATENCY_LOG names a file; without it
// every mark is ignored. After SDL_Init.
void LatencyLogOpen();
// One mark: 'K' a key taken (eventMs: its event's SDL timestamp), 'P' a page
// presented and 'E' a Delay's deadline passed (SDL_GetTicks()), 'D' a Delay
// starts (the ms it asks for).
void LatencyMark(char kind, uint32_t eventMs);
// Writes the last marks, one "<kind> <eventMs> <us>" line each, <us> on SDL's
// performance counter. At exit.
void LatencyLogWrite();
