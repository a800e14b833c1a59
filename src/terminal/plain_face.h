// plain_face.h -- the terminal's plain face, for screen readers, braille
// displays and logs: the program's text (display.h's DisplayText) as lines,
// with no cursor addressing, colour or animation. Each step's texts are
// written once, in the order drawn, when the program first waits after
// drawing them; the last text before a read is its prompt, the echo of
// typing follows it on its line. The chart is its caption, a legend and one
// line a day, or several days a line where that is too tall for the
// terminal; the end says how the program ended. Pure: it returns what to
// write. Called by display_terminal.cpp.
#pragma once

#include <string>
#include <vector>

#include "platform/display.h"

struct PlainFace {
  std::vector<std::string> Step;  // the texts drawn since the last wait, trimmed, the empty left out
  std::vector<std::string> Chart; // the lines of a table sent since the last wait
  std::string Prompt;             // the last read's prompt, as written
  std::string Typed;              // the line being typed, as echoed
  int Reads = 0;                  // reads begun: the first is the title's
  bool MidLine = false;           // what was written last did not end its line
  int Rows = 0;                   // the terminal's height when a table comes; 0: unknown
};

// The program's text: what to write now (the echo of typing), or nothing.
std::string PlainText(PlainFace& face, TextKind kind, const std::string& utf8);
// A wait begins: the step's lines, the prompt last and unended at a read.
std::string PlainWaitBegins(PlainFace& face, WaitKind kind);
// The prompt and the line typed so far again, on a line of their own: for a
// face taken up in the middle of a read.
std::string PlainPromptAgain(const PlainFace& face);
// The end, with the code the process ends with.
std::string PlainEnd(PlainFace& face, int exitCode);
// The end's sentence alone ("The program was stopped by Ctrl-Break (exit
// code 255)."), without a line end.
std::string EndSentence(int exitCode);
