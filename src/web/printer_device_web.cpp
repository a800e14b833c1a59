// printer_device_web.cpp -- the printer device as the sheet of paper on the
// web page: each write is appended to the paper at once (Module.page), and
// the page's printer switch, when off, makes the device not ready. Called by
// printer.cpp only; touches only Module.page.
#include <emscripten.h>

#include "printer/printer_device.h"

namespace {

EM_JS(int, PagePrinterReady, (), { return Module.page.printerReady() ? 1 : 0; });
EM_JS(void, PagePrinterWrite, (const char* data, int size),
      { Module.page.printerWrite(HEAPU8.slice(data, data + size)); });

}  // namespace

void PrinterDeviceInit() {}

// The paper has no name: the path is the desktop's and means nothing here.
bool PrinterDeviceOpen(const std::string&) { return PagePrinterReady() != 0; }

// The paper takes every byte at once.
std::size_t PrinterDeviceWrite(const char* data, std::size_t size) {
  PagePrinterWrite(data, static_cast<int>(size));
  return size;
}

bool PrinterDeviceClose() { return true; }

// What was printed stays on the paper.
bool PrinterDeviceCancel() { return true; }
