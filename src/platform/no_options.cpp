// no_options.cpp -- the backend's part of the command line (display.h) for a
// display that has no options of its own and no pictures to save: the web
// page, the unit tests' and the fuzzers' displays. Each names itself
// (DisplayProgramName). Touches nothing.
#include "platform/display.h"

const DisplayOption DisplayOptions[] = {{nullptr, nullptr}};
const char* const DisplayHelpAbout = "";
const char* const DisplayHelpOptions = "";
const char* const DisplayHelpAfter = "";
std::string DisplaySetOption(const std::string&, const char*) { return {}; }
void DisplayStartedFromDesktop() {}
