// start_watchdog.h -- a time limit on the window's start-up. The probe of
// display_probe.h asks each display server once, with a time limit; a
// server that answered it and then stalls SDL's own connection (a remote X
// over a link that died) would hang SDL_Init, or the window's making, for
// ever. Called by display_sdl.cpp around DisplayOpen.
#pragma once

// Arms the watchdog: unless StopStartWatchdog runs within ms, the process
// writes reason as one line on standard error, runs the ending signals'
// actions (ending_signals.h), kills the children started since it was armed
// (a library's helper waiting on the same server: nothing of the program's
// is left behind) and ends with exit code 1. Uses SIGALRM and the
// real-time interval timer.
void StartStartWatchdog(int ms, const char* reason);
// Disarms it; the timer and SIGALRM are as they were before.
void StopStartWatchdog();
