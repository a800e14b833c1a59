// temp_folder.cpp -- the tests' temporary folders.
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <vector>

// Creates a uniquely named folder through mkdtemp and writes test files into it byte for byte.
std::string MakeTempFolder(const std::string& label) {
  std::string pattern = "/tmp/" + label + "-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  if (!mkdtemp(path.data())) {
    ADD_FAILURE() << "mkdtemp " << pattern << " failed";
    return "/tmp";
  }
  return path.data();
}

void TempFolder::Write(const std::string& name, const void* bytes, std::size_t count) const {
  // The temporary stream closes as this statement ends, so the bytes are flushed before Write
  // returns; an existing file is replaced.
  std::ofstream(Path / name, std::ios::binary).write(static_cast<const char*>(bytes),
                                                     static_cast<std::streamsize>(count));
}
