// startup_test.cpp -- fatal start-up failures against the scripted display:
// what the console shows and the exit code.
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/program.h"
#include "console/console.h"
#include "graphics/graph.h"
#include "support/scripted_display.h"

namespace {

// The console lines go to standard output; death tests read standard error.
void ConsoleToStderr() { dup2(STDERR_FILENO, STDOUT_FILENO); }

TEST(StartUpDeathTest, NoDisplayReportsItsCause) {
  scripted::Reset();
  scripted::SetHasDisplay(false);
  EXPECT_EXIT(
      {
        ConsoleToStderr();
        RunProgram();
      },
      ::testing::ExitedWithCode(1), "^Graphics error: Graphics hardware not detected\nProgram Aborted\\.\\.\\.\n$");
}

// Abort reports the pending result of the failed registration under the font's label.
TEST(StartUpDeathTest, FontFailureNamesTheFont) {
  scripted::Reset();
  InitGraphState();
  InitConsole();
  static const unsigned char notAFont[64] = {};
  ASSERT_LT(RegisterBGIfont(notAFont), 0);
  EXPECT_EXIT(
      {
        ConsoleToStderr();
        Abort("Triplex");
      },
      ::testing::ExitedWithCode(1), "^Triplex: Invalid font file \\(\\)\n$");
}

}  // namespace
