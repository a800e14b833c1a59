// no_values.cpp -- the values for scripts in a build that has no command line
// (the web page, whose main() is never given one): the form is refused.
// Touches nothing.
#include <cstdio>
#include <cstdlib>

#include "values/values.h"

void RunValues(const ValuesRequest&, const char* program) {
  std::fprintf(stderr, "%s: this build writes no values for scripts\n", program);
  std::exit(2);
}
