// recorder.h -- what the headless runner leaves of a run: the frames, the
// trace and the transcript, and the rules of the files they go to (each
// made whole, never written through a link that was there before). A file
// that cannot be written ends the run (exit code 2). Called by
// display_headless.cpp only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.h"

// The options that ask for a record: empty when done, else why not.
std::string RecordFramesIn(const char* dir);       // --frames: makes the folder
std::string RecordTraceIn(const char* path);       // --trace
std::string RecordTranscriptIn(const char* path);  // --transcript

// A wait begins at clockUs (ms: a Delay's length): the shown page as the
// next frame, and its trace line.
void RecordWait(int64_t clockUs, WaitKind kind, int ms);
// A piece of the program's text, as the transcript's lines.
void RecordText(TextKind kind, int page, const std::string& utf8);
// The run ends with this code: the transcript closed, the last frame and
// trace line, the trace closed.
void RecordEnd(int64_t clockUs, int exitCode);
