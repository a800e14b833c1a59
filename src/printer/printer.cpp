// printer.cpp -- the printer channel: jobs, fields and line ends over the
// device (printer_device.h), opened at a job's first byte and closed at its
// end. A failed write fails the rest of the job; one that stopped in the
// middle of a line leaves a line end owed to the next job. The program's text
// is code page 437; it leaves as UTF-8. A job printed whole is told to the
// display seam (DisplayText). Touches nothing else.
#include "printer/printer.h"

#include "platform/cp437.h"
#include "platform/display.h"
#include "printer/printer_device.h"

namespace {

// Faithful: the printer is LPT1, the name of the PC's first printer port, here
// a file (or link, pipe, device) of that name in the current folder.
struct PrinterRecord {
  std::string Path = DefaultPrinterPath;  // the device; a link or named pipe is followed
  bool Open = false;                      // the device is open, from the job's first byte to its end
  bool Failed = false;                    // a write of this job failed; the rest is skipped
  bool LineOpen = false;                  // the last byte the device took was not a line feed
  bool OwesLineEnd = false;               // a job failed with its line open: the next one starts with CR LF
  std::string* Capture = nullptr;         // set: the jobs' bytes go here, not to the device
  int JobLines = 0;                       // line ends the job sent to the device
};

PrinterRecord Printer;

// A job that failed: a line it left open on a device that keeps what it took
// is ended by the next job; a dropped job left nothing to end.
void Fail() {
  bool kept = !Printer.Open || PrinterDeviceCancel();
  Printer.Open = false;
  Printer.Failed = true;
  if (Printer.LineOpen && kept) Printer.OwesLineEnd = true;
  if (!kept) Printer.LineOpen = false;
}

// The job's end: the device may still refuse it (a command that failed).
void CloseDevice() {
  if (Printer.Open && !PrinterDeviceClose()) Printer.Failed = true;
  Printer.Open = false;
}

// Passes bytes to the device; false when it took fewer.
bool Send(const std::string& bytes) {
  std::size_t taken = PrinterDeviceWrite(bytes.data(), bytes.size());
  if (taken > 0) Printer.LineOpen = bytes[taken - 1] != '\n';
  return taken == bytes.size();
}

// The job's first byte: open the device, and end a line a failed job left open.
bool OpenForJob() {
  Printer.Open = PrinterDeviceOpen(Printer.Path);
  if (!Printer.Open) return false;
  if (!Printer.OwesLineEnd) return true;
  if (!Send("\r\n")) return false;
  Printer.OwesLineEnd = false;
  return true;
}

void Emit(const std::string& bytes) {
  if (Printer.Capture) {
    Printer.Capture->append(bytes);
    return;
  }
  if (Printer.Failed || bytes.empty()) return;
  if (!Printer.Open && !OpenForJob()) {
    Fail();
    return;
  }
  if (!Send(bytes)) Fail();
}

// Faithful: a value longer than its field is written whole, never cut, so a
// long name makes its line as long as it needs. The field is padded in
// characters, then converted: a character above 126 takes two or three
// bytes, yet one place of the field.
std::string Field(const std::string& value, int width) {
  std::size_t pad = width > 0 && static_cast<std::size_t>(width) > value.size()
                        ? static_cast<std::size_t>(width) - value.size()
                        : 0;
  return Utf8FromCp437(std::string(pad, ' ') + value);
}

}  // namespace

void InitPrinter() {
  PrinterDeviceInit();
  // Everything back to its start but the path: --printer is set before the
  // program starts (from main), and start-up must not undo it.
  Printer = PrinterRecord{Printer.Path};
}

void SetPrinterPath(const std::string& path) { Printer.Path = path; }

void PrinterCapture(std::string* bytes) { Printer.Capture = bytes; }

void PrinterBeginJob() {
  CloseDevice();
  Printer.Failed = false;
  Printer.JobLines = 0;
}

void PrintText(const std::string& text, int width) { Emit(Field(text, width)); }
void PrintInteger(int32_t value, int width) { Emit(Field(std::to_string(value), width)); }
void PrintChar(char c, int width) { Emit(Field(std::string(1, c), width)); }
void PrintLineEnd() {
  Emit("\r\n");
  ++Printer.JobLines;
}

// A job the device took whole is told to the display, which may say so (the
// terminal's plain face); a captured one was not printed.
void PrinterEndJob() {
  bool wrote = Printer.Open;
  CloseDevice();
  if (wrote && !Printer.Failed) DisplayText(TextKind::Printed, -1, std::to_string(Printer.JobLines));
}

bool PrinterFailed() { return Printer.Failed; }
