// standard_streams.h -- the three standard descriptors at start, and the end
// of a run that only prints (--help, --version). Called by the window's and
// the headless runner's argument parsing, before anything else is opened.
#pragma once

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so that
// no file the program opens later takes its place: a message meant for
// standard error could otherwise land in a trace file or the X connection.
// Takes over the ending signals as well (ending_signals.h).
void OpenStandardDescriptors();

// Ends the process once a text was printed on standard output: exit code 0
// when every byte was taken, else "PROGRAM: write error: REASON" on standard
// error and exit code 2 (standard output a full device, a closed pipe).
[[noreturn]] void ExitAfterPrinting(const char* program);
