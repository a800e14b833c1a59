// output_files.h -- whether two of the run's outputs (the printer's file, the
// trace, the transcript) are one regular file, whatever their names: the
// same path, links, "./x" and "x", /dev/fd/N or /dev/stdout redirected to it.
// Two writers of one file overwrite each other; the run is refused instead.
// Called by main.cpp before any output is opened.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct OutputName {
  std::string Option;  // as the user knows it: "--trace", "--printer"
  std::string Path;    // as given; "|COMMAND" names a command, no file
};

// The first pair (by the second's place, then the first's) of names that are
// one regular file: the same device and inode, or, for a file not yet made,
// the same name in the same folder. Pipes, terminals and devices such as
// /dev/null may be shared, and so may commands; a name that cannot be looked
// at (a missing folder) is left to fail when it is opened. nullopt: none.
std::optional<std::pair<std::size_t, std::size_t>> SameRegularFile(const std::vector<OutputName>& names);
