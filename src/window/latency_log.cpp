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
  char kind;
  uint32_t eventMs;
  uint64_t atUs;  // when it happened, on the performance counter
};

struct LogRecord {
  const char* path = nullptr;  // null: no log asked for
  std::vector<Mark> ring;
  std::size_t next = 0;        // marks made so far
};

LogRecord Log;

uint64_t MicrosNow() {
  // In two parts: counter x 10^6 overflows 64 bits after a few hours of uptime.
  uint64_t counter = SDL_GetPerformanceCounter(), frequency = SDL_GetPerformanceFrequency();
  return counter / frequency * 1000000 + counter % frequency * 1000000 / frequency;
}

}  // namespace

void LatencyLogOpen() {
  Log.path = std::getenv("BIORHYTHM_LATENCY_LOG");
  if (Log.path) Log.ring.resize(LogSize);
}

void LatencyMark(char kind, uint32_t eventMs) {
  if (!Log.path) return;
  Log.ring[Log.next % LogSize] = {kind, eventMs, MicrosNow()};
  ++Log.next;
}

void LatencyLogWrite() {
  if (!Log.path) return;
  FILE* out = std::fopen(Log.path, "w");
  if (!out) return;
  for (std::size_t i = Log.next > LogSize ? Log.next - LogSize : 0; i < Log.next; ++i) {
    const Mark& m = Log.ring[i % LogSize];
    std::fprintf(out, "%c %u %llu\n", m.kind, m.eventMs, static_cast<unsigned long long>(m.atUs));
  }
  std::fclose(out);
}
