// terminal_handoff.h -- the window program's way into the terminal: its one
// option, --terminal, and the fallback where no display can be opened; both
// replace the process with biorhythm-terminal and the same arguments, found
// beside the running executable, then where the package installs it. Called
// by display_sdl.cpp (the fallback); the option's table is command_line.h's.
#pragma once

// Where no display could be opened and standard input is a terminal: one
// line on standard error that says so, then the terminal program in place
// of this one. Returns only when there is no terminal or no terminal program.
void RunInTerminalInstead();
