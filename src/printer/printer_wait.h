// printer_wait.h -- the printer's wait on a busy device or command: until its
// descriptor can take a byte, the time runs out, or a Ctrl-Break or a close
// is typed. Called by printer_device.cpp and printer_command.cpp only.
#pragma once

// Waits, at most timeoutMs of real time, until fd can take a byte or has
// failed (true); false when the time ran out, or a Ctrl-Break or a close was
// typed (before or meanwhile: it stays the next key, and the keys typed
// meanwhile stay for the next line). The display stays alive meanwhile.
bool WaitWritable(int fd, int timeoutMs);
