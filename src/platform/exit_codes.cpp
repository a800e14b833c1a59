// exit_codes.cpp -- the table of exit codes (exit_codes.h). Touches nothing.
#include "platform/exit_codes.h"

const ExitMeaning ExitMeanings[] = {
    {0, "when you decline another chart", "The program ended: no other chart was wanted"},
    {1,
     "when no display can be opened (the window: no X or Wayland session, DISPLAY and WAYLAND_DISPLAY "
     "unset)",
     nullptr},
    {2,
     "after a bad argument, when an output cannot be written (a frame, the trace, the transcript) or "
     "standard input cannot be read (a folder); the reason on standard error",
     nullptr},
    {255, "after Ctrl-Break, or when the keyboard goes: the window closed, the end of standard input",
     "The program was stopped by Ctrl-Break"},
    {-1, nullptr, nullptr},
};

const ExitMeaning* ExitMeaningOf(int code) {
  for (const ExitMeaning* meaning = ExitMeanings; meaning->Help; ++meaning)
    if (meaning->Code == code) return meaning;
  return nullptr;
}
