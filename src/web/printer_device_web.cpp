// printer_device_web.cpp -- the printer device as the sheet of paper on the
// web page: each write is appended to the paper at once (Module.page), and
// the page's printer switch, when off, makes the device not ready. Called by
// printer.cpp only; touches only Module.page.
#include <emscripten.h>

#include "printer/printer_device.h"

namespace {

// The bodies of EM_JS are JavaScript, which the C++ formatter would break.
// clang-format off
EM_JS(int, PagePrinterReady, (), { return Module.page.printerReady() ? 1 : 0; });
// The report has been printed (or cut short): the page shows and announces it.
EM_JS(void, PagePrinterClosed, (), { Module.page.printerClosed(); });
EM_JS(void, PagePrinterWrite, (const char* data, int size),
      { Module.page.printerWrite(HEAPU8.slice(data, data + size)); });
// clang-format on

}  // namespace

void PrinterDeviceInit() {}

// The paper has no name: the path is the desktop's and means nothing here.
bool PrinterDeviceOpen(const std::string&) { return PagePrinterReady() != 0; }

// The paper takes every byte at once.
std::size_t PrinterDeviceWrite(const char* data, std::size_t size) {
  PagePrinterWrite(data, static_cast<int>(size));
  return size;
}

bool PrinterDeviceClose() {
  PagePrinterClosed();
  return true;
}

// What was printed stays on the paper; the page announces the cut report.
bool PrinterDeviceCancel() {
  PagePrinterClosed();
  return true;
}
