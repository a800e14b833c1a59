// printer.h -- the printer channel: the device LPT1, a file, link or named
// pipe in the current folder (or the path --printer gave, which may name a
// command: printer_device.h), opened for appending at the first byte of a job. Called by the report
// (output/) and the driver (app/). Each write reaches the device at once.
// A failed write is a printer failure: the job's later writes are skipped
// and PrinterFailed() says so; nothing else in the program is affected. A job
// after one that failed in the middle of a line starts with a line end.
// Text is given in code page 437 and reaches the device as UTF-8 (ASCII, and
// so every fixed text of the report, unchanged).
#pragma once

#include <cstdint>
#include <string>

// Start-up: the channel is ready; nothing is opened until the first byte.
void InitPrinter();
// The device's path when none is given: the file LPT1 in the current folder.
inline constexpr const char* DefaultPrinterPath = "LPT1";
// The device's path (default DefaultPrinterPath), or "|COMMAND". The --printer option.
void SetPrinterPath(const std::string& path);
// From now on (until called with null) the jobs' bytes, exactly as the device
// would take them, are appended to bytes instead, and nothing fails: the
// non-interactive form writes a report into its own output (values/).
void PrinterCapture(std::string* bytes);
// Starts a job: clears the failure of the previous one.
void PrinterBeginJob();
// Writes a text, number or character right-aligned in a field of width
// characters (blanks on the left; nothing is ever cut; width 0: the value alone).
void PrintText(const std::string& text, int width = 0);
void PrintInteger(int32_t value, int width = 0);
void PrintChar(char c, int width = 0);
// Ends a line: carriage return and line feed.
void PrintLineEnd();
// Closes the device so the next job opens it afresh; a command's failure
// (printer_device.h) fails the job here.
void PrinterEndJob();
// True when a write of the current (or last ended) job failed; the next
// PrinterBeginJob clears it.
bool PrinterFailed();
