// tempfile.h -- the files the program writes (frames, screenshots, the trace)
// are made under a temporary name of their own beside the final one, then
// renamed or linked into place. Called by png.cpp and the display backends.
#pragma once

#include <string>

// Creates a new, empty file beside finalPath under a temporary name
// (finalPath + ".part<pid>", or with "-2", "-3", ... when that is taken),
// exclusively: never through a link, never over a file that is there. Until
// TempFileRename, TempFileLink or TempFileDiscard, SIGINT, SIGTERM or SIGHUP
// removes it before ending the process. The open descriptor, or -1 (errno
// tells why); tempPath gets the name. At most two such files at a time
// (errno EMFILE beyond).
int TempFileCreate(const std::string& finalPath, std::string& tempPath);
// Gives the temporary file its final name, replacing what is there (a link
// itself, never its target). False on failure: the temporary file is gone.
bool TempFileRename(const std::string& tempPath, const std::string& finalPath);
// Gives the temporary file finalPath as a second name only if that name is
// free; false when it is taken (errno EEXIST) or cannot be made.
bool TempFileLink(const std::string& tempPath, const std::string& finalPath);
// Removes the temporary name (the file lives on under a name it was linked to).
void TempFileDiscard(const std::string& tempPath);
