// graph_bench.cpp -- the graphics device's heavy operations, each measured
// beside one plain pass over a page's 128,000 bytes in the same run and
// printed as a multiple of it. Draws on the frame buffer only.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "graphics/graph.h"

namespace {

void OpenDevice() {
  InitGraphState();
  RegisterBGIdriver(EgaVgaDriverData);
  RegisterBGIfont(TriplexFontData);
  int16_t driver = EgaDriver, mode = EgaLoMode;
  InitGraph(driver, mode, "");
}

// The yardstick: read and write every byte of a page once.
void PagePass(benchmark::State& state) {
  OpenDevice();
  uint8_t* page = PagePixels(0);
  for (auto _ : state) {
    for (int i = 0; i < PageBytes; ++i) page[i] ^= 1;
    benchmark::ClobberMemory();
  }
}

void ClearDeviceBench(benchmark::State& state) {
  OpenDevice();
  for (auto _ : state) {
    ClearDevice();
    benchmark::ClobberMemory();
  }
}

// The page holds no border pixel, so every fill covers all of it; the
// colour alternates so that each fill paints over the last.
void FullPageFill(benchmark::State& state) {
  OpenDevice();
  int colour = 1;
  for (auto _ : state) {
    SetFillStyle(SolidFill, colour);
    FloodFill(320, 100, 15);
    colour = 3 - colour;
    benchmark::ClobberMemory();
  }
}

// 1,000 lines over the whole screen, all directions and lengths, from a
// fixed pseudo-random table.
void ThousandLines(benchmark::State& state) {
  OpenDevice();
  std::vector<int> ends;
  uint32_t seed = 12345;
  for (int i = 0; i < 4000; ++i) {
    seed = seed * 1103515245u + 12345u;
    ends.push_back(static_cast<int>((seed >> 8) % (i % 2 ? ScreenHeight : ScreenWidth)));
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < ends.size(); i += 4) Line(ends[i], ends[i + 1], ends[i + 2], ends[i + 3]);
    benchmark::ClobberMemory();
  }
}

void Text80(benchmark::State& state) {
  OpenDevice();
  std::string text;
  for (int i = 0; i < 80; ++i) text += static_cast<char>(33 + i);
  for (auto _ : state) {
    OutTextXY(0, 96, text);
    benchmark::ClobberMemory();
  }
}

void TitleWord(benchmark::State& state) {
  OpenDevice();
  SetTextStyle(TriplexFont, HorizDir, 2);
  for (auto _ : state) {
    OutTextXY(125, 85, "Orvenal");
    benchmark::ClobberMemory();
  }
}

struct Measured {
  const char* Name;
  void (*run)(benchmark::State&);
  const char* Aim;
};
const Measured Benches[] = {
    {"page pass (128,000 bytes)", PagePass, ""},
    {"ClearDevice", ClearDeviceBench, "within 2x"},
    {"FloodFill, full page", FullPageFill, "within 20x"},
    {"1,000 Lines", ThousandLines, ""},
    {"OutTextXY, 80 characters", Text80, ""},
    {"OutTextXY, Triplex \"Orvenal\" size 2", TitleWord, ""},
};

// The console output as usual, and each benchmark's CPU time kept for the
// ratios: the median when repeated (the machine may be busy), else the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nanoseconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
        nanoseconds[run.run_name.function_name] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  for (const Measured& bench : Benches)
    benchmark::RegisterBenchmark(bench.Name, bench.run)->Unit(benchmark::kNanosecond);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double pass = reporter.nanoseconds[Benches[0].Name];
  if (pass <= 0) return 0;
  std::printf("\nCPU time against one plain pass over a page (%.0f ns):\n", pass);
  for (const Measured& bench : Benches) {
    auto found = reporter.nanoseconds.find(bench.Name);
    if (found == reporter.nanoseconds.end() || bench.run == PagePass) continue;
    std::printf("  %-38s %9.2fx  %s\n", bench.Name, found->second / pass,
                *bench.Aim ? (std::string("(aim: ") + bench.Aim + ")").c_str() : "");
  }
  benchmark::Shutdown();
  return 0;
}
