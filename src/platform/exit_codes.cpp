// exit_codes.cpp -- the table of exit codes (exit_codes.h). Touches nothing.
#include "platform/exit_codes.h"

// A null Help ends the table, not the code -1, so each real row needs its Help text. Ended may be
// null, as for 1 and 2, and whoever prints it must check.
const ExitMeaning ExitMeanings[] = {
    {0, "when you decline another chart, or the values for scripts were written",
     "The program ended: no other chart was wanted"},
    {1,
     "when no display can be opened (the window: no X or Wayland session, DISPLAY and WAYLAND_DISPLAY "
     "unset); for the values, when a row of the list was bad or a report was not printed (the rest was "
     "written)",
     nullptr},
    {2,
     "after a bad argument or a date the program refuses, when an output cannot be written (a frame, "
     "the trace, the transcript, the values or a chart) or an input cannot be read (standard input, the "
     "list); the reason on standard error",
     nullptr},
    {255, "after Ctrl-Break, or when the keyboard goes: the window closed, the end of standard input",
     "The program was stopped by Ctrl-Break"},
    {-1, nullptr, nullptr},
};

const ExitMeaning* ExitMeaningOf(int code) {
  // Stops at the end row before comparing its code, so asking for -1 gives null and not that row.
  for (const ExitMeaning* meaning = ExitMeanings; meaning->Help; ++meaning)
    if (meaning->Code == code) return meaning;
  return nullptr;
}
