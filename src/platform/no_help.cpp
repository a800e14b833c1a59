// no_help.cpp -- the help paragraphs and the desktop start (command_line.h)
// of a display that has no command line of its own and no pictures to save:
// the page, the unit tests' and the fuzzers' displays. Each names itself
// (DisplayProgramName). Touches nothing.
#include "platform/command_line.h"

const char* const DisplayHelpAbout = "";
const char* const DisplayHelpKeys = "";
const char* const DisplayHelpAfter = "";
void DisplayStartedFromDesktop() {}
