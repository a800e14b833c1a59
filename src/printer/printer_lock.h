// printer_lock.h -- one job at a time on a printer that several programs
// share (a file, a named pipe a spooler reads, a device): the device's
// exclusive lock, taken at a job's first byte and held to its last, so that
// each report arrives whole. Called by printer_device.cpp only.
#pragma once

// Takes the exclusive lock of fd's open file, waiting while another
// program's job holds it: at most timeoutMs of real time, with the display
// alive and the wait ended by a Ctrl-Break or a close (WaitWritable). True
// when it is held, or when the device takes no lock at all (printed as it
// comes); false when the time ran out, the wait was broken off, or no
// process could be made to wait. Closing fd lets the lock go.
bool LockForJob(int fd, int timeoutMs);
