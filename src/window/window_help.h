// window_help.h -- what the window program says about its command line.
// Printed by display_sdl.cpp (DisplayParseArguments).
#pragma once

// The usage line and its newline: the start of --help, and on standard error
// after a bad argument.
extern const char* const WindowUsageText;
// The rest of --help: what the program does, where the report goes, its keys
// and its exit codes.
extern const char* const WindowHelpText;
