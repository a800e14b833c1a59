// program.h -- start-up and the chart loop. Called by main() of each of the
// three builds: the window, the headless runner and the web page.
#pragma once

#include <string>

// Runs the whole program; never returns (ends through Halt).
[[noreturn]] void RunProgram();
// Start-up failure of a font: its label and the graphics error text, exit 1.
[[noreturn]] void Abort(const std::string& label);
