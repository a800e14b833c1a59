// program_fuzz.cpp -- fuzz target: the whole program, from start-up through
// the title and any number of chart passes, driven by arbitrary keystrokes.
// Touches RunState, the graphics pages, the console and a printer file.
//
// Input: byte 0 chooses the printer (a file that is checked after the run,
// /dev/full, or a path into a folder that does not exist), the rest are
// keystrokes (see fuzz_display.h). Every run ends: by the program's own end,
// when the keys run out (the window closes), or at the clock limit.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/program.h"
#include "state/runstate.h"
#include "fuzz_display.h"
#include "platform/cp437.h"
#include "printer/printer.h"

namespace {

// An hour of virtual time: far more than any few thousand keys need, since
// the longest wait between two keys is the five-second birth-date echo.
constexpr int64_t ClockLimitMs = 3600 * 1000;
const char* const ReportFirstLine = "                             BIORHYTHM MONTHLY REPORT\r\n";

void Require(bool holds) {
  if (!holds) std::abort();
}

// The printer file of this process, emptied before each run.
const std::string& PaperPath() {
  static const std::string path = [] {
    char pattern[] = "/tmp/biorhythm-fuzz-paper-XXXXXX";
    int fd = mkstemp(pattern);
    Require(fd >= 0);
    close(fd);
    static std::string made = pattern;
    std::atexit([] { unlink(made.c_str()); });
    return made;
  }();
  return path;
}

std::string ReadPaper() {
  std::string text;
  FILE* in = std::fopen(PaperPath().c_str(), "rb");
  Require(in != nullptr);
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, n);
  std::fclose(in);
  return text;
}

// What reached the paper is whole reports of 66 or 67 lines, each line ended
// by CR LF, no other control character, and UTF-8 of code page 437 text.
void CheckPaper() {
  std::string paper = ReadPaper();
  std::string codes;
  Utf8Reader reader;
  for (unsigned char b : paper) {
    int32_t c = Utf8Feed(reader, b);
    if (c == Utf8Incomplete) continue;
    int code = c == '\r' || c == '\n' ? c : Cp437FromUnicode(static_cast<char32_t>(c));
    Require(code >= 0);
    codes.push_back(static_cast<char>(code));
  }
  // Nothing dropped on the way: the paper is exactly the characters' UTF-8.
  Require(Utf8FromCp437(codes) == paper);
  std::size_t lines = 0, reports = 0;
  for (std::size_t at = 0; at < codes.size(); ++at) {
    if (codes[at] == '\r') {
      Require(at + 1 < codes.size() && codes[at + 1] == '\n');
      ++lines;
      ++at;
      continue;
    }
    Require(static_cast<unsigned char>(codes[at]) >= 32);
  }
  for (std::size_t at = paper.find(ReportFirstLine); at != std::string::npos;
       at = paper.find(ReportFirstLine, at + 1))
    ++reports;
  Require(lines >= 66 * reports && lines <= 67 * reports);
}

void ChoosePrinter(uint8_t choice) {
  switch (choice % 4) {
    case 2: SetPrinterPath("/dev/full"); break;
    case 3: SetPrinterPath("/nonexistent-biorhythm-folder/LPT1"); break;
    default:
      Require(truncate(PaperPath().c_str(), 0) == 0);
      SetPrinterPath(PaperPath());
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  ChoosePrinter(data[0]);
  FuzzDisplayStart(data + 1, size - 1, ClockLimitMs);
  // Start-up sets up the graphics, console and printer state; RunState is
  // the driver's to reset, as a fresh process would find it.
  RunState = RunStateRecord{};
  try {
    RunProgram();
  } catch (const FuzzProgramEnded& ended) {
    // "N" at the closing question, or the window closed / Ctrl-Break.
    Require(ended.ExitCode == 0 || ended.ExitCode == 255);
  } catch (const FuzzClockLimit&) {
  }
  if (data[0] % 4 < 2) CheckPaper();
  return 0;
}
