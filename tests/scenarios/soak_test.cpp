// soak_test.cpp -- one headless run of 1000 chart passes, each with its
// report: every report reaches the printer, and the peak memory does not
// grow once the run is under way (bench/soak.sh prints the figures).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/device.h"
#include "support/live_headless.h"
#include "support/run_headless.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryIsMeasurable = false;  // the sanitizer's quarantine grows by design
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MemoryIsMeasurable = false;
#else
constexpr bool MemoryIsMeasurable = true;
#endif
#else
constexpr bool MemoryIsMeasurable = true;
#endif

constexpr int Passes = 1000;
constexpr long AllowedGrowthKb = 1024;

// Pass i's lines up to its closing question: another person, date and month each time.
std::string PassKeys(int i) {
  return "Person " + std::to_string(i) + "\n" + std::to_string(i % 12 + 1) + " " + std::to_string(i % 28 + 1) +
         " " + std::to_string(1901 + i % 600) + "\n" + std::to_string((i * 7) % 12 + 1) + " " +
         std::to_string(1950 + i % 100) + "\nY\n";
}

// The closing question of pass p is the program's (1 + 5p)-th line.
int ClosingRead(int pass) { return 1 + 5 * pass; }

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Soak, ThousandPassesWithReportsInFlatMemory) {
  std::string dir = MakeRunFolder();
  LiveRun run = StartLive({HeadlessBinary(), "--trace", "trace.txt"}, dir, "trace.txt");
  ASSERT_GT(run.Pid, 0);
  std::string keys = "\n";
  for (int i = 1; i <= 10; ++i) keys += (i > 1 ? "Y\n" : "") + PassKeys(i);
  ASSERT_TRUE(Type(run, keys));
  ASSERT_TRUE(WaitForReads(run, ClosingRead(10), 60000));
  long peakAt10 = ProcStatusKb(run.Pid, "VmHWM");

  keys.clear();
  for (int i = 11; i <= Passes; ++i) keys += "Y\n" + PassKeys(i);
  ASSERT_TRUE(Type(run, keys));
  ASSERT_TRUE(WaitForReads(run, ClosingRead(Passes), 240000));
  long peakAtEnd = ProcStatusKb(run.Pid, "VmHWM");

  ASSERT_TRUE(Type(run, "N\n"));
  ASSERT_TRUE(WaitForEnd(run, 20000));
  EXPECT_EQ(ExitCode(run), 0);
  EXPECT_EQ(ReadWholeFile(dir + "/stderr.txt"), "");
  EXPECT_EQ(Count(ReadWholeFile(dir + "/LPT1"), "BIORHYTHM MONTHLY REPORT"), static_cast<std::size_t>(Passes));
  std::printf("peak memory after pass 10: %ld kB, after pass %d: %ld kB\n", peakAt10, Passes, peakAtEnd);
  if (MemoryIsMeasurable) {
    ASSERT_GT(peakAt10, 0);
    EXPECT_LT(peakAtEnd - peakAt10, AllowedGrowthKb);
  }
  if (!HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
