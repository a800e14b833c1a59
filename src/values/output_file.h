// output_file.h -- where the values are written: standard output, a device or
// pipe as it is, or a regular file made whole under a temporary name and put
// in place only at the end, so that a run that fails leaves no half-written
// file. Called by the run (values.cpp).
#pragma once

#include <string>

struct OutputFile {
  std::string Path;      // as given; "-" is standard output
  std::string TempPath;  // the temporary name of a regular file; empty: written as it is
  int Fd = -1;
};

// Opens the output; empty when done, else why not.
std::string OpenOutput(const std::string& path, OutputFile& output);
// Writes all of bytes; empty when done, else why not.
std::string WriteOutput(OutputFile& output, const std::string& bytes);
// Puts a regular file in place; empty when done, else why not (it is gone).
std::string FinishOutput(OutputFile& output);
// Removes what was written under the temporary name.
void AbandonOutput(OutputFile& output);
