// no_options.cpp -- the backend's options (command_line.h) of a display that
// has none of its own: the window, the page, the unit tests' and the fuzzers'
// displays. Touches nothing.
#include "platform/command_line.h"

const DisplayOption DisplayOptions[] = {{nullptr, nullptr}};
const char* const DisplayHelpOptions = "";
std::string DisplaySetOption(const std::string&, const char*) { return {}; }
