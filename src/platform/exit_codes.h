// exit_codes.h -- what each exit code of the program means, as one table:
// --help's list (main.cpp) and the page's closing words (display_web.cpp)
// both read it. Touches nothing.
#pragma once

// One exit code and its meaning.
struct ExitMeaning {
  int Code;
  const char* Help;   // --help's words after the code: "when you decline another chart"
  const char* Ended;  // the end, said as a sentence without its full stop; null:
                      // the page never ends so
};

// The codes, ended by {-1, nullptr, nullptr}.
extern const ExitMeaning ExitMeanings[];
// The meaning of code, or null for a code the program never gives.
const ExitMeaning* ExitMeaningOf(int code);
