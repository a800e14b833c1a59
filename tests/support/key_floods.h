// key_floods.h -- the table of key floods (tests/data/key_floods.txt) that
// every backend runs: keys at the reads before the birth date's pause,
// during it and after it, and how the run ends.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct KeyFlood {
  std::string Name;
  std::string Before;       // bytes typed at the reads before the pause
  std::vector<int> During;  // keys typed during it (display.h's codes; KeyClosed a close)
  std::string After;        // bytes typed at the reads after it
  int ExitCode = 0;
  std::vector<std::string> LinesAfter;  // the lines read after the pause, trimmed
};

// A case by its name, in gtest's messages.
inline void PrintTo(const KeyFlood& flood, std::ostream* out) { *out << flood.Name; }

std::vector<KeyFlood> ReadKeyFloods();
// The keys as the headless runner reads them with --wait-marks: those of the
// pause each after the byte 0xFE, a close as 0xFF.
std::string HeadlessInput(const KeyFlood& flood);
// A test's name for a case: its name's letters and digits.
std::string CaseName(const KeyFlood& flood);
// The lines the echo ended (Enter or a break), each trimmed of its blanks at
// the end, from the program's text as the display got it: pairs of a kind
// ("typed", "rubout", "line-end") and its text.
std::vector<std::string> EchoedLines(const std::vector<std::pair<std::string, std::string>>& texts);
// How many lines a run of bytes typed at the reads ends.
std::size_t LinesIn(const std::string& typed);
