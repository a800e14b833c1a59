// latency_log.cpp -- the window's timing log for the benchmark: a ring of the
// last marks, written once at exit. Touches SDL's clocks and the log file.
#include "window/latency_log.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::size_t LogSize = 8192;  // marks kept: the last ones

struct Mark {
  char Kind;
  uint32_t EventMs;
  uint64_t AtUs;  // when it happened, on the performance counter
};

struct LogRecord {
  const char* Path = nullptr;  // null: no log asked for
  std::vector<Mark> Ring;
  std::size_t Next = 0;  // marks made so far
};

LogRecord Log;

uint64_t MicrosNow() {
  // In two parts: counter x 10^6 overflows 64 bits after a few hours of uptime.
  uint64_t counter = SDL_GetPerformanceCounter(), frequency = SDL_GetPerformanceFrequency();
  return counter / frequency * 1000000 + counter % frequency * 1000000 / frequency;
}

}  // namespace

void LatencyLogOpen() {
  if (Log.Path) return;
  Log.Path = std::getenv("BIORHYTHM_LATENCY_LOG");
  if (Log.Path) Log.Ring.resize(LogSize);
}

void LatencyMark(char kind, uint32_t eventMs) {
  if (!Log.Path) return;
  Log.Ring[Log.Next % LogSize] = {kind, eventMs, MicrosNow()};
  ++Log.Next;
}

void LatencyStartMark(StartPhase phase) { LatencyMark('S', static_cast<uint32_t>(phase)); }

void LatencyLogWrite() {
  if (!Log.Path) return;
  FILE* out = std::fopen(Log.Path, "w");
  if (!out) return;
  for (std::size_t i = Log.Next > LogSize ? Log.Next - LogSize : 0; i < Log.Next; ++i) {
    const Mark& m = Log.Ring[i % LogSize];
    std::fprintf(out, "%c %u %llu\n", m.Kind, m.EventMs, static_cast<unsigned long long>(m.AtUs));
  }
  std::fclose(out);
}
