// printer_device.h -- the device under the printer channel: where a job's
// bytes go. Chosen at link time: printer_device.cpp (a file, link, named pipe
// or character device, or a command: printer_command.h) for the window and
// the headless runner;
// printer_device_web.cpp (the sheet of paper) for the web page. Called by
// printer.cpp only.
#pragma once

#include <cstddef>
#include <string>

// A device that takes no byte for this long has failed, as a PC's printer
// port timed out; one that keeps taking bytes, however slowly, has not.
constexpr int PrinterStallLimitMs = 10000;

// Start-up, before any job.
void PrinterDeviceInit();
// Opens the device at path for appending, or starts the command of a path
// "|COMMAND" (a new run for each job); false when it is not ready.
bool PrinterDeviceOpen(const std::string& path);
// Writes size bytes to the open device; returns how many it took: all of
// them, or fewer when it failed or took no byte for PrinterStallLimitMs.
std::size_t PrinterDeviceWrite(const char* data, std::size_t size);
// Ends the job: closes the device, and waits for a command to end, at most
// PrinterStallLimitMs. False when the job did not reach the printer whole
// (the command failed or did not end in time); true when nothing was open.
bool PrinterDeviceClose();
// Ends a job that failed, at once: a command is stopped unfinished. True
// when what the device took stays on it (a file, a pipe's reader), false
// when the job is dropped whole (a stopped command prints nothing).
bool PrinterDeviceCancel();
