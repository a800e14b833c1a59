// printer_device.h -- the device under the printer channel: where a job's
// bytes go. Chosen at link time: printer_device.cpp (a file, link, named pipe
// or character device) for the window and the headless runner;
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
// Opens the device at path for appending; false when it is not ready.
bool PrinterDeviceOpen(const std::string& path);
// Writes size bytes to the open device; returns how many it took: all of
// them, or fewer when it failed or took no byte for PrinterStallLimitMs.
std::size_t PrinterDeviceWrite(const char* data, std::size_t size);
// Closes the device; nothing when it is not open.
void PrinterDeviceClose();
