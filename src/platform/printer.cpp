// printer.cpp -- the printer channel: jobs, fields and line ends over the
// device (printer_device.h), opened at a job's first byte and closed at its
// end. A failed write fails the rest of the job. The program's text is code
// page 437; it leaves as UTF-8. Touches nothing else.
#include "platform/printer.h"

#include "platform/cp437.h"
#include "platform/printer_device.h"

namespace {

struct PrinterRecord {
  std::string path = "LPT1";  // the device; a link or named pipe is followed
  bool open = false;          // the device is open, from the job's first byte to its end
  bool failed = false;        // a write of this job failed; the rest is skipped
};

PrinterRecord Printer;

void CloseDevice() {
  if (Printer.open) PrinterDeviceClose();
  Printer.open = false;
}

void Fail() {
  CloseDevice();
  Printer.failed = true;
}

void Emit(const std::string& bytes) {
  if (Printer.failed || bytes.empty()) return;
  if (!Printer.open) {
    Printer.open = PrinterDeviceOpen(Printer.path);
    if (!Printer.open) {
      Fail();
      return;
    }
  }
  if (!PrinterDeviceWrite(bytes.data(), bytes.size())) Fail();
}

// The field is padded in characters, then converted: a character above 126
// takes two or three bytes, yet one place of the field.
std::string Field(const std::string& value, int width) {
  std::size_t pad = width > 0 && static_cast<std::size_t>(width) > value.size()
                        ? static_cast<std::size_t>(width) - value.size() : 0;
  return Utf8FromCp437(std::string(pad, ' ') + value);
}

}  // namespace

void InitPrinter() {
  PrinterDeviceInit();
  Printer.open = false;
  Printer.failed = false;
}

void SetPrinterPath(const std::string& path) { Printer.path = path; }

void PrinterBeginJob() {
  CloseDevice();
  Printer.failed = false;
}

void PrintText(const std::string& text, int width) { Emit(Field(text, width)); }
void PrintInteger(int32_t value, int width) { Emit(Field(std::to_string(value), width)); }
void PrintChar(char c, int width) { Emit(Field(std::string(1, c), width)); }
void PrintLineEnd() { Emit("\r\n"); }

void PrinterEndJob() { CloseDevice(); }

bool PrinterFailed() { return Printer.failed; }
